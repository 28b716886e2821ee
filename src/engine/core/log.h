#pragma once
// Plain diagnostic lines without levels: standard error, an optional file in the data folder,
// and any number of captures (tests).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace vt {

void log(std::string_view line);

template <class... A>
void logf(fmt::format_string<A...> f, A&&... args) {
    log(fmt::format(f, std::forward<A>(args)...));
}

// Appends every line to this file as well (empty path: stop). Returns false when it cannot be
// opened or is not a regular file (a pipe or a device is never opened to wait on). A line the
// file does not take (a full disk) goes to standard error instead, the first such failure says
// so there once, and every later line tries the file again, so the log goes on once there is room.
bool set_log_file(const std::filesystem::path& path);
// Standard error can be silenced (tests that expect many lines); files and captures still get them.
void set_log_to_stderr(bool on);

// Collects every line logged while it lives. Captures nest; each sees every line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    int count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    friend void log(std::string_view line);
    std::vector<std::string> lines_;
};

}  // namespace vt
