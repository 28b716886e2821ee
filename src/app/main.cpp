// The `vantage` executable: the game (in a window where there is a display) and the developer
// sub-commands.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command.h"
#include "app/game_runner.h"
#include "engine/device/device.h"
#include "vantage_version.h"
#if VT_HAVE_WINDOW
#include "engine/window/window_options.h"
#endif

namespace {

// The whole text is one printf format string, so a percent sign added to it has to be doubled.
// Options and commands are told apart in main() by their leading dashes, which is why the usage
// shows two forms.
void print_help() {
    std::printf(
        "usage: vantage [options]            run the game\n"
        "       vantage <command> [args]     run a developer command\n"
        "\n"
        "options:\n"
        "  --help              this text\n"
        "  --version           the version and the commit it was built from\n"
        "  --headless          run without a window\n"
        "  --window WxH        the window's size (default 1280x720)\n"
        "  --fullscreen        full screen\n"
        "  --screenshot FILE   write the last frame to a PNG file (with --frames N)\n"
        "  --press STEPS       in the window, press these buttons (paths; 'PATH#Operation' calls an\n"
        "                      operation) one every half second: a way to a screen for a screenshot\n"
        "  --view EX,EY,EZ,TX,TY,TZ  a still view of the first scene from the eye towards the target,\n"
        "                      without its cameras and interface (the map pictures)\n"
        "  --stats             print FPS, draw calls, triangles and each pass's time once a second\n"
        "  --frames N          stop after N frames\n"
        "  --dt SECONDS        fixed frame time (default 1/60 when headless)\n"
        "  --scene INDEX       build index of the first scene (default 0)\n"
        "  --scene-file FILE   start in this scene file instead (it runs after the build list)\n"
        "  --seed N            seed of the random generator (and of --monkey's input)\n"
        "  --monkey SECONDS    headless soak: random input for this much game time; exit 1 on a fault\n"
        "  --autoplay          the bot plays one mission through the game's input and prints how it went;\n"
        "                      exit 0 completed, 1 failed (in the window: a demo to watch)\n"
        "  --mission NAME      the bot's mission: campaign:N, challenge:N, still:N or zombie:N\n"
        "                      (default: the next campaign level to play)\n"
        "  --record FILE       write the session's input (and how it started) to FILE\n"
        "  --replay FILE       play a recording back headless, as it was made; exit 2 when it cannot\n"
        "  --record-audio FILE write the session's mixed sound to FILE (16-bit stereo WAV)\n"
        "  --data-dir DIR      where the game keeps its data\n"
        "  --memory-mb N       memory size the device reports, in MB (default 4096)\n"
        "  --offline           the device reports no network connection\n");
    // The heading is printed only when there is a command to list, so a build without commands
    // ends at the options.
    if (!vt::app::commands().empty()) {
        std::printf("\ncommands:\n");
        for (const auto& c : vt::app::commands()) std::printf("  %s\n", c.usage);
    }
}

}  // namespace

// Arguments are handled in stages: --data-dir is pulled out first, then the first word left
// decides between help, version, a command and the game. A mistake in the arguments gives exit
// code 2; otherwise the code is 0 for help and version, or what the command or the game returns.
int main(int argc, char** argv) {
    // The program's own name is left out. With no arguments the list is empty, the tests on
    // rest[0] are skipped and the game starts.
    std::vector<std::string> args(argv + 1, argv + argc);
    vt::app::CommonOptions common;
    common.data_dir = vt::app::default_data_dir();

    // --data-dir is shared by the game and every command, wherever it stands.
    std::vector<std::string> rest;
    // Taking the option out keeps the command at rest[0]: "--data-dir d cmd x" leaves "cmd x".
    // Given twice, the last folder wins.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data-dir") {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "vantage: --data-dir needs a folder\n");
                return 2;
            }
            // The next word is taken as the folder whatever it looks like, even if it starts with
            // dashes.
            common.data_dir = args[++i];
        } else {
            rest.push_back(args[i]);
        }
    }

    // Only the first word left is tested here; help asked for further on shows up as options.help
    // after parsing.
    if (!rest.empty() && rest[0] == "--help") {
        print_help();
        return 0;
    }
    if (!rest.empty() && rest[0] == "--version") {
        std::printf("vantage %s (%s)\n", VT_VERSION, VT_COMMIT);
        return 0;
    }
    // Anything not starting with two dashes counts as a command, so "-x" is looked up as one too.
    if (!rest.empty() && !rest[0].starts_with("--")) {
        const vt::app::Command* cmd = vt::app::find_command(rest[0]);
        if (!cmd) {
            std::fprintf(stderr, "vantage: unknown command '%s' (see --help)\n", rest[0].c_str());
            return 2;
        }
        // The command gets the words after its own name; the data folder reaches it through
        // common.
        return cmd->run(std::vector<std::string>(rest.begin() + 1, rest.end()), common);
    }

    vt::app::GameOptions options;
    std::string error;
    // The option parsers run one after another on the same list, and the first to fail ends the
    // program with its message in error.
    if (!vt::device::take_options(rest, error)) {
        std::fprintf(stderr, "vantage: %s (see --help)\n", error.c_str());
        return 2;
    }
#if VT_HAVE_WINDOW
    if (!vt::window::take_options(rest, options.window, error)) {
        std::fprintf(stderr, "vantage: %s (see --help)\n", error.c_str());
        return 2;
    }
#endif
    if (!vt::app::parse_game_options(rest, options, error)) {
        std::fprintf(stderr, "vantage: %s (see --help)\n", error.c_str());
        return 2;
    }
    // Tested after parsing, so a bad option beside --help is reported instead of the help.
    if (options.help) {
        print_help();
        return 0;
    }
    return vt::app::run_game(options, common);
}
