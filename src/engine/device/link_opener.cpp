/*
 * Decides whether a link may leave the game and, if so, logs it, hands it to the browser page or
 * starts the desktop's opener as a child process. open_link checks the link before anything else,
 * so the later steps can rely on its form. Started children are remembered in one list, which
 * reap_finished thins out at each launch and wait_for_link_openers empties.
 */
#include "engine/device/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/device/device_settings.h"

extern char** environ;

namespace vt::device {
namespace {

// Folds ASCII letters only, whatever the locale, so "HTTPS" matches "https".
bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// The link as it can stand in a log line: control characters shown as \xNN.
std::string printable(std::string_view link) {
    std::string out;
    for (char c : link) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            out += fmt::format("\\x{:02x}", u);
        else
            out += c;
    }
    return out;
}

// Children started but not yet waited for; each pid stays here until a waitpid call has dealt with
// it.
std::vector<pid_t>& openers() {
    static std::vector<pid_t> pids;
    return pids;
}

// Collects openers that have finished, so that none lingers as a zombie.
void reap_finished() {
    auto& pids = openers();
    pids.erase(std::remove_if(pids.begin(), pids.end(),
                              [](pid_t p) {
                                  int status = 0;
                                  // With WNOHANG a result of 0 means still running, and the pid is
                                  // kept. A finished child gives its pid and a failed call gives
                                  // -1; both are dropped.
                                  return waitpid(p, &status, WNOHANG) != 0;
                              }),
               pids.end());
}

}  // namespace

bool link_allowed(std::string_view link) {
    for (char c : link) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    const size_t colon = link.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view scheme = link.substr(0, colon);
    const std::string_view rest = link.substr(colon + 1);
    if (iequals(scheme, "http") || iequals(scheme, "https")) {
        if (!rest.starts_with("//")) return false;
        const std::string_view host = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        return !host.empty();
    }
    if (iequals(scheme, "mailto")) return !rest.empty();
    return false;
}

bool open_link(std::string_view link) {
    if (!link_allowed(link)) {
        logf("link refused (only whole http, https and mailto links are opened): {}", printable(link));
        return false;
    }
    const DeviceSettings& s = device_settings();
    if (!s.open_links) {
        logf("open link: {}", link);
        return true;
    }
#if defined(__EMSCRIPTEN__)
    // In a page the browser opens it, in a new tab (the link was checked above).
    const std::string text(link);
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, text.c_str());
#pragma clang diagnostic pop
    logf("opening link: {}", link);
    return true;
#endif
    reap_finished();
    const std::string program = s.link_opener;
    const std::string arg(link);
    // posix_spawnp wants an argument list ended by null, of strings that are null-terminated,
    // which a string_view does not promise; hence the local copies. It does not write to them, so
    // the const_cast does no harm.
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(arg.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number instead of setting errno.
    if (rc != 0) {
        logf("link not opened: {} cannot be started ({})", program, std::strerror(rc));
        return false;
    }
    openers().push_back(pid);
    logf("opening link: {}", link);
    return true;
}

// Blocks until each remembered child has ended. Openers that reap_finished collected earlier are
// no longer in the count.
int wait_for_link_openers() {
    auto& pids = openers();
    const int n = static_cast<int>(pids.size());
    for (pid_t p : pids) {
        int status = 0;
        waitpid(p, &status, 0);
    }
    pids.clear();
    return n;
}

}  // namespace vt::device
