#pragma once
// The game's window and its OpenGL context. Desktop builds ask for OpenGL 3.3 core and fall back
// to OpenGL ES 3.0 (Mesa offers both); the browser build gets WebGL 2. Which one was made decides
// the shader version line (glsl_version()).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/window/window_options.h"

struct SDL_Window;

namespace vt::window {

class GlWindow {
public:
    // Opens the window with its context. No display or no context: a log line and nullptr.
    static std::unique_ptr<GlWindow> open(const WindowOptions& options, const char* title = "Vantage");
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* sdl() const { return window_; }
    void* context() const { return context_; }
    bool es() const { return es_; }
    // "#version 330 core" or "#version 300 es" with its precision line.
    const char* glsl_version() const;
    const std::string& renderer_name() const { return renderer_; }

    // The drawing surface in pixels (larger than the window's size on high-density screens).
    int pixel_width() const;
    int pixel_height() const;
    // Window points to surface pixels.
    float pixel_scale() const;

    // In the browser: takes the size the page gives the canvas, and draws it at the pixels per
    // point `pixels_per_point` gives for the device's scale (elsewhere nothing: a desktop window
    // draws its own pixels).
    void follow_page(const std::function<float(float)>& pixels_per_point);
    void set_vsync(bool on);
    void swap();
    // The surface as rows of RGBA bytes, top row first.
    void read_pixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;

private:
    GlWindow(SDL_Window* window, void* context, bool es);

    SDL_Window* window_;
    void* context_;
    bool es_;
    std::string renderer_;
};

}  // namespace vt::window
