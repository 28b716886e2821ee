#pragma once
// Runs the built `vantage` executable with arguments and gives back its exit code and output.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vt::test {

struct Run {
    int exit_code = -1;
    std::string out;  // standard output and standard error, in order
};

inline std::string shell_quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command line, standard error with standard output.
inline Run run_command(std::string command) {
    command += " 2>&1";
    Run r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int status = pclose(p);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

inline std::string vantage_command(const std::vector<std::string>& args) {
    std::string command = shell_quoted(VT_VANTAGE_EXE);
    for (const std::string& a : args) command += " " + shell_quoted(a);
    return command;
}

inline Run run_vantage(const std::vector<std::string>& args) { return run_command(vantage_command(args)); }

// The same, ended after `seconds` (exit 124, or 137 when it would not end): a run that hangs fails
// instead of stalling the tests.
inline Run run_vantage_within(int seconds, const std::vector<std::string>& args) {
    return run_command("timeout --kill-after=5 " + std::to_string(seconds) + " " + vantage_command(args));
}

}  // namespace vt::test
