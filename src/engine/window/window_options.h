#pragma once
// What the command line says about the window: its size, full screen, a screenshot to write
// after the last frame, and whether to print the drawing's figures.
#include <filesystem>
#include <string>
#include <vector>

namespace vt::window {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::filesystem::path screenshot;  // empty: none
    bool stats = false;
};

// Takes the window options out of a command line, leaving every other argument in order:
//   --window WxH        the window's size in pixels (each side 64 .. 16384)
//   --fullscreen        full screen on the desktop's resolution
//   --screenshot FILE   the last frame as a PNG file (with --frames N)
//   --stats             once a second: frames per second, draw calls, triangles and each pass's time
// On a bad value returns false with a one-line reason in `error` (the arguments are then left
// as they were).
bool take_options(std::vector<std::string>& args, WindowOptions& out, std::string& error);

}  // namespace vt::window
