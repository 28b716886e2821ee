#pragma once
// Sub-commands of the `vantage` executable. Each registers itself from its own source file:
//
//   static const vt::app::CommandRegistration reg{"store", "store dump|get|set|delete|clear",
//                                                 &run_store};
//
// The runner receives the arguments after the command's name, with the common options already
// taken out (see CommonOptions). It returns the process exit code: 0 success, 2 bad arguments.
#include <filesystem>
#include <string>
#include <vector>

namespace vt::app {

struct CommonOptions {
    std::filesystem::path data_dir;  // --data-dir, or the user's data directory
};

using CommandFn = int (*)(const std::vector<std::string>& args, const CommonOptions& common);

struct Command {
    const char* name;
    const char* usage;
    CommandFn run;
};

struct CommandRegistration {
    CommandRegistration(const char* name, const char* usage, CommandFn run);
};

const std::vector<Command>& commands();
const Command* find_command(const std::string& name);

// The user's data directory: $XDG_DATA_HOME/vantage, else $HOME/.local/share/vantage, else ./data.
std::filesystem::path default_data_dir();

}  // namespace vt::app
