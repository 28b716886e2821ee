#pragma once
// Conditions a test makes for itself and undoes: a full disk (a limit on the size of any file
// this process writes), a folder that cannot be written (a read-only bind mount when running as
// root, whom permissions do not stop; write permission taken away otherwise), and a call that
// must end in bounded time (run in a child process under an alarm).
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace vt::test {

// The next write past `bytes` fails as on a full disk (EFBIG, SIGXFSZ ignored) until it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t old_handler_;
};

// `folder` as it can be read but not written: path() is where to read it. ok() false when
// neither way is open to this process (the test should skip).
class ReadOnlyView {
public:
    ReadOnlyView(const std::filesystem::path& folder, const std::filesystem::path& mount_point) {
        std::error_code ec;
        if (geteuid() == 0) {
            std::filesystem::create_directories(mount_point, ec);
            if (::mount(folder.c_str(), mount_point.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
            mounted_ = mount_point;
            if (::mount(nullptr, mount_point.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) return;
            path_ = mount_point;
        } else {
            for (const auto& e : std::filesystem::directory_iterator(folder, ec))
                std::filesystem::permissions(e.path(), std::filesystem::perms::owner_write,
                                             std::filesystem::perm_options::remove, ec);
            std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove, ec);
            chmodded_ = folder;
            path_ = folder;
        }
    }
    ~ReadOnlyView() {
        if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
        std::error_code ec;
        if (!chmodded_.empty()) {
            std::filesystem::permissions(chmodded_, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ec);
            for (const auto& e : std::filesystem::directory_iterator(chmodded_, ec))
                std::filesystem::permissions(e.path(), std::filesystem::perms::owner_write,
                                             std::filesystem::perm_options::add, ec);
        }
    }
    ReadOnlyView(const ReadOnlyView&) = delete;
    ReadOnlyView& operator=(const ReadOnlyView&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_, mounted_, chmodded_;
};

// Runs `body` in a child process that the alarm ends after `seconds`: the exit code body gives
// (0 for a pass), or -1 when it did not end in time or crashed. Whatever hangs, the test does not.
inline int within(unsigned seconds, const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(seconds);
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vt::test
