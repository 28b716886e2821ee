#pragma once
// Parsing of the game's command line and the frame loop over the build list.
#include <cstdint>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/command.h"
#include "engine/window/window_options.h"

namespace vt::app {

struct GameOptions {
    bool help = false;
    bool headless = false;
    std::optional<long long> frames;  // stop after this many frames
    std::optional<double> dt;         // fixed frame time
    int scene = 0;
    std::filesystem::path scene_file;  // a scene outside the build list to start in (after the list)
    std::uint32_t seed = 0;
    std::optional<double> monkey;  // seconds of game time under random input (headless)
    bool autoplay = false;         // the bot plays (see autoplay.h)
    std::string mission;           // --mission: the bot's mission ("campaign:3"); empty: the next one
    std::filesystem::path record;  // write the session's input to this file
    std::filesystem::path replay;  // play this recording back (headless)
    std::filesystem::path record_audio;  // write the mixed sound of the session to this WAV file
    window::WindowOptions window;  // --window, --fullscreen, --screenshot
    // --view: a still view of the first scene from an eye point towards a target point (the map
    // pictures), without the scene's cameras and user interface.
    std::optional<std::array<float, 6>> view;
    std::string press;  // --press: buttons to press (and operations to call) in the window, see scripted_presses.h
};

// Fills `out` from the arguments; on a bad argument returns false with a one-line reason.
bool parse_game_options(const std::vector<std::string>& args, GameOptions& out, std::string& error);

int run_game(const GameOptions& options, const CommonOptions& common);

}  // namespace vt::app
