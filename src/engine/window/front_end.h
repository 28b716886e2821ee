#pragma once
// The game in a window: the window and its context, the input source, the sound card, and the
// drawing of each frame (the 3D world, then the canvases, then the inspector) at the engine's
// draw step. A loading screen is shown before the first scene and whenever a scene load begins
// (loads run within one frame, so it stays up while they work).
//
// The frame loop runs in real time with the engine's long-frame cut, vsync on; given a fixed
// frame time (tests, screenshots) it steps by that time as fast as it can. Closing the window
// ends the loop after the frame. F1 shows and hides the inspector. Escape frees a captured mouse
// until the next click in the window; the device's pointer confinement decides whether the mouse
// is captured (locked: hidden and relative, for look) or kept inside the window (confined).
//
// With --stats one line a second goes to the log: "stats: F fps, D draw calls, T triangles,
// shadow S ms, opaque O ms, sky K ms, transparent R ms, ui U ms" (the last frame's figures).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/window/window_options.h"

namespace vt {
class Engine;
}

namespace vt::window {

class GlWindow;
class SdlInput;
class MeshCache;
class TextureCache;
class QuadBatch;
class FontAtlas;
class SceneRenderer;
class UiRenderer;
class Inspector;

struct FrameStats {
    int draw_calls = 0;
    long long triangles = 0;
    double draw_ms = 0;  // CPU time of the last frame's drawing and presenting
    // With --stats, each pass's time in the last frame (the GPU finishes every pass before the next).
    double shadow_ms = 0, opaque_ms = 0, sky_ms = 0, transparent_ms = 0, ui_ms = 0;
};

class FrontEnd {
public:
    // Opens the window. No display or no context: one log line and nullptr (run headless).
    static std::unique_ptr<FrontEnd> open(const WindowOptions& options, const std::filesystem::path& content_dir);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Takes over the engine's input, sound and drawing; shows the loading screen.
    void attach(Engine& engine);
    // Runs frames until the window closes, the game quits or `frames` have run. With a fixed
    // frame time every frame steps by it; otherwise by the real time that passed. In the browser
    // it hands the loop to the page and returns at once: the front-end and the engine must then
    // stay for the page's life.
    void run(Engine& engine, std::optional<long long> frames, std::optional<double> fixed_dt);
    // One frame: events, the engine's step (which draws), presenting; with `keep` the picture is
    // kept (see last_frame). False once the loop should end.
    bool frame(Engine& engine, double dt, bool keep = false);

    // The last kept frame as RGBA rows, top first, and its size.
    const std::vector<std::uint8_t>& last_frame() const { return last_frame_; }
    int last_frame_width() const { return last_w_; }
    int last_frame_height() const { return last_h_; }
    // Writes the last kept frame to a PNG file; false (with a log line) when there is none or it
    // cannot be written.
    bool write_screenshot(const std::filesystem::path& file) const;

    void set_inspector_open(bool on);
    bool inspector_open() const { return inspector_open_; }
    const FrameStats& stats() const { return stats_; }
    GlWindow& window() const { return *window_; }

    // Called by the engine's draw step and at the start of a scene load.
    void draw_frame(Engine& engine);
    void show_loading(float progress);

private:
    explicit FrontEnd(std::unique_ptr<GlWindow> window, const std::filesystem::path& content_dir);
    void pump_events(Engine& engine);
    void read_frame(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    void update_capture();
    void print_stats();

    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<MeshCache> meshes_;
    std::unique_ptr<QuadBatch> batch_;
    std::unique_ptr<FontAtlas> font_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<Inspector> inspector_;
    class Hook;
    Hook* hook_ = nullptr;       // owned by the engine
    SdlInput* input_ = nullptr;  // owned by the engine's input system
    bool quit_ = false;
    bool inspector_open_ = false;
    bool escape_freed_ = false;
    bool captured_ = false;
    bool fixed_ = false;
    FrameStats stats_;
    bool print_stats_ = false;
    int stats_frames_ = 0;
    double stats_since_ = -1.0;  // seconds on the steady clock when the current count began
    std::vector<std::uint8_t> last_frame_;
    int last_w_ = 0, last_h_ = 0;
};

}  // namespace vt::window
