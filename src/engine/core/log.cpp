#include "engine/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace vt {
namespace {
struct LogState {
    std::vector<LogCapture*> captures;
    int fd = -1;
    std::filesystem::path path;
    bool failing = false;  // the last write to the file failed; said once on standard error
    bool to_stderr = true;
};
LogState& state() {
    static LogState s;
    return s;
}

void write_stderr(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

// Writes the whole text; false with errno set when the file takes no more of it.
bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void log(std::string_view line) {
    auto& s = state();
    bool on_stderr = s.to_stderr;
    if (on_stderr) write_stderr(line);
    if (s.fd >= 0) {
        std::string text(line);
        text += '\n';
        if (write_all(s.fd, text)) {
            s.failing = false;
        } else {
            // A full disk: the line goes to standard error instead (where it reaches somebody even
            // when the file was the only place), and every later line tries the file again.
            if (!s.failing) {
                const std::string why = std::strerror(errno);
                std::fprintf(stderr, "vantage: the log file %s could not be written (%s); its lines go to standard "
                                     "error until it can be again\n",
                             s.path.string().c_str(), why.c_str());
            }
            s.failing = true;
            if (!on_stderr) write_stderr(line);
        }
    }
    for (LogCapture* c : s.captures) c->lines_.emplace_back(line);
}

bool set_log_file(const std::filesystem::path& path) {
    auto& s = state();
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    s.failing = false;
    s.path = path;
    if (path.empty()) return true;
    // A pipe would block the open (and every line) until somebody reads it, a device may never
    // end: only a regular file takes the log. Opening without waiting, then checking what was
    // opened, leaves no gap between the check and the use.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    s.fd = fd;
    return true;
}

void set_log_to_stderr(bool on) { state().to_stderr = on; }

LogCapture::LogCapture() { state().captures.push_back(this); }

LogCapture::~LogCapture() {
    auto& c = state().captures;
    // Erased by value, so captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

int LogCapture::count(std::string_view fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
        return l.find(fragment) != std::string::npos;
    }));
}

}  // namespace vt
