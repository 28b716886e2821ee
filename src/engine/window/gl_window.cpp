/*
 * Makes an SDL window with an OpenGL context and wraps what the front-end needs of it: sizes in
 * pixels, vsync, presenting and reading the picture back. Opening starts the video subsystem, then
 * tries desktop OpenGL and after it OpenGL ES, or ES alone in the browser, and gives nullptr if
 * none works. Sizes are asked for afresh on each call, so a resize needs no event handling here.
 * The context is made current on opening, and the GL calls here rely on it staying so.
 */
#include "engine/window/gl_window.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#include "engine/core/log.h"
#include "engine/window/gl.h"

namespace vt::window {
namespace {

#if defined(__linux__) && !defined(__ANDROID__)
// A variable that is set but empty counts as not set.
bool set(const char* name) {
    const char* v = SDL_getenv(name);
    return v && *v;
}
#endif

bool init_video() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
#if defined(__linux__) && !defined(__ANDROID__)
    // Without a display server SDL would fall back to drawing off screen, which nobody sees.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        log("no display (neither DISPLAY nor WAYLAND_DISPLAY is set); running headless");
        return false;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logf("no display for a window ({}); running headless", SDL_GetError());
        return false;
    }
    return true;
}

// SDL reads these attributes when the window and context are created, so they must be set before
// both. The reset clears what an earlier attempt asked for.
void ask_for(bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::open(const WindowOptions& options, const char* title) {
    if (!init_video()) return nullptr;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#if defined(__EMSCRIPTEN__)
    const bool tries[] = {true};
#else
    // Desktop OpenGL first, with ES as the fallback for drivers that offer only that.
    const bool tries[] = {false, true};
#endif
    int width = options.width, height = options.height;
#if defined(__EMSCRIPTEN__)
    // The page's canvas fills the page: the window takes its size.
    double css_w = 0, css_h = 0;
    // If the canvas cannot be measured, the size from the options stands.
    if (emscripten_get_element_css_size("#canvas", &css_w, &css_h) == EMSCRIPTEN_RESULT_SUCCESS && css_w > 0) {
        width = static_cast<int>(css_w);
        height = static_cast<int>(css_h);
    }
#endif
    for (bool es : tries) {
        ask_for(es);
        // Each attempt gets a new window, because the window's pixel format depends on the
        // attributes just set.
        SDL_Window* w = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!w) continue;
        SDL_GLContext ctx = SDL_GL_CreateContext(w);
        if (!ctx) {
            // The window goes with the failed attempt, so only the one that succeeds is left open.
            SDL_DestroyWindow(w);
            continue;
        }
        SDL_GL_MakeCurrent(w, ctx);
        return std::unique_ptr<GlWindow>(new GlWindow(w, ctx, es));
    }
    logf("no OpenGL 3.3 or OpenGL ES 3.0 context can be made ({}); running headless", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
}

GlWindow::GlWindow(SDL_Window* window, void* context, bool es) : window_(window), context_(context), es_(es) {
    // glGetString may return null, and building a string from null is undefined, so a missing part
    // is simply left out.
    if (const GLubyte* r = glGetString(GL_RENDERER)) renderer_ = reinterpret_cast<const char*>(r);
    if (const GLubyte* v = glGetString(GL_VERSION)) renderer_ += std::string(", ") + reinterpret_cast<const char*>(v);
}

// The context is deleted while its window still exists, and the subsystem is shut down last.
GlWindow::~GlWindow() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Meant to go at the very front of a shader's source, since GLSL wants the version line first. ES
// has no default float precision in fragment shaders, so it is declared here once.
const char* GlWindow::glsl_version() const {
    return es_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

namespace {

// The surface's pixels: in the browser the canvas's own (which follow_page sets; the library's
// answer assumes the device's full density), elsewhere the drawable's.
void surface_size(SDL_Window* window, int& w, int& h) {
    // Zero first, so a query that fails leaves 0, which the callers turn into 1.
    w = h = 0;
#if defined(__EMSCRIPTEN__)
    (void)window;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
#else
    SDL_GL_GetDrawableSize(window, &w, &h);
#endif
}

}  // namespace

int GlWindow::pixel_width() const {
    int w = 0, h = 0;
    surface_size(window_, w, h);
    // At least 1, so that callers can divide by the size.
    return w > 0 ? w : 1;
}

int GlWindow::pixel_height() const {
    int w = 0, h = 0;
    surface_size(window_, w, h);
    return h > 0 ? h : 1;
}

// Pixels per window point: a 2560-pixel drawable in a 1280-point window gives 2. A window without
// width gives 1.
float GlWindow::pixel_scale() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w > 0 ? static_cast<float>(pixel_width()) / static_cast<float>(w) : 1.f;
}

// Does its work only in the browser, where it fits the window and the canvas to the page;
// elsewhere it does nothing.
void GlWindow::follow_page(const std::function<float(float)>& pixels_per_point) {
#if defined(__EMSCRIPTEN__)
    double css_w = 0, css_h = 0;
    if (emscripten_get_element_css_size("#canvas", &css_w, &css_h) != EMSCRIPTEN_RESULT_SUCCESS || css_w <= 0) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // The size is set only when it differs, as this runs every frame.
    if (w != static_cast<int>(css_w) || h != static_cast<int>(css_h))
        SDL_SetWindowSize(window_, static_cast<int>(css_w), static_cast<int>(css_h));
    // The canvas's own pixels: the page's size times the device's density, as far as the render
    // scale allows.
    const float scale = pixels_per_point(static_cast<float>(emscripten_get_device_pixel_ratio()));
    // A page 800 points wide at a scale of 1.5 gives a canvas of 1200 pixels; a tiny page still
    // gets one pixel.
    const int want_w = std::max(1, static_cast<int>(std::lround(css_w * scale)));
    const int want_h = std::max(1, static_cast<int>(std::lround(css_h * scale)));
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size("#canvas", &cw, &ch);
    // Setting a canvas's size clears it, even to the same value, so an unchanged size is left
    // alone.
    if (cw != want_w || ch != want_h) emscripten_set_canvas_element_size("#canvas", want_w, want_h);
#else
    (void)pixels_per_point;
#endif
}

void GlWindow::set_vsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

void GlWindow::swap() { SDL_GL_SwapWindow(window_); }

// Resizes the buffer to fit and returns the rows top first. Call it before the swap.
void GlWindow::read_pixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    width = pixel_width();
    height = pixel_height();
    // Four bytes a pixel: a width of 1280 makes rows of 5120 bytes.
    const auto row = static_cast<std::size_t>(width) * 4;
    rgba.resize(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows run bottom-up; images top-down.
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle: with 5 rows, 0 changes with 4 and 1 with 3,
    // while row 2 stays in place.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
}

}  // namespace vt::window
