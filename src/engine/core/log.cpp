/*
 * Sends each line to standard error, the optional file and then every living capture, all reached
 * through one shared state.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace vt {
namespace {
struct LogState {
    std::vector<LogCapture*> captures;
    std::ofstream file;
    bool to_stderr = true;
};
// Built on first use, so logging also works from the constructors of other static objects.
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void log(std::string_view line) {
    auto& s = state();
    if (s.to_stderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file.is_open()) {
        s.file << line << '\n';
        // Flushed per line, so that lines already logged are not left in the buffer if the program
        // crashes.
        s.file.flush();
    }
    for (LogCapture* c : s.captures) c->lines_.emplace_back(line);
}

bool set_log_file(const std::filesystem::path& path) {
    auto& s = state();
    // An open stream would refuse a second open().
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return true;
    s.file.open(path, std::ios::app);
    return s.file.is_open();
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
