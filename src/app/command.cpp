/*
 * Holds the list of sub-commands, filled by CommandRegistration objects during static
 * initialisation and later searched by name or listed in the help text.
 */
#include "app/command.h"

#include <cstdlib>

namespace vt::app {
namespace {
std::vector<Command>& registry() {
    // Built on first use, so a registration in another source file can run before this file's own
    // statics are initialised.
    static std::vector<Command> list;
    return list;
}
}  // namespace

CommandRegistration::CommandRegistration(const char* name, const char* usage, CommandFn run) {
    registry().push_back(Command{name, usage, run});
}

const std::vector<Command>& commands() { return registry(); }

const Command* find_command(const std::string& name) {
    for (const Command& c : registry())
        if (name == c.name) return &c;
    return nullptr;
}

std::filesystem::path default_data_dir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "vantage";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "vantage";
    return std::filesystem::path("data");
}

}  // namespace vt::app
