/*
 * Drives a game in a window: opening it builds the GL helpers on top of the context, attaching
 * hands the engine an input source, a sound device and a hook, and running steps the engine frame
 * by frame. Within a frame, control goes from the event pump into the engine's step, which comes
 * back through the hook to draw, and then to the buffer swap. The engine owns the hook and the
 * input source, while plain pointers to both stay here. Events, the inspector and the pointer's
 * capture share a few flags that are settled once the event queue is empty.
 */
#include "engine/window/front_end.h"

#include <SDL.h>

#include <chrono>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "engine/audio/audio_system.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/engine_system.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/device/device_settings.h"
#include "engine/input/input_system.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/render_system.h"
#include "engine/ui/event_system.h"
#include "engine/window/font_atlas.h"
#include "engine/window/gl.h"
#include "engine/window/gl_window.h"
#include "engine/window/image_data.h"
#include "engine/window/inspector.h"
#include "engine/window/mesh_cache.h"
#include "engine/window/quad_batch.h"
#include "engine/window/scene_renderer.h"
#include "engine/window/sdl_input.h"
#include "engine/window/texture_cache.h"
#include "engine/window/ui_renderer.h"

namespace vt::window {

// The front-end's place in the engine's frame: drawing at the draw step, the loading screen when
// a load begins. The front-end may go before the engine; it then detaches.
class FrontEnd::Hook final : public EngineSystem {
public:
    // Made by attach through the engine, which owns it; the owner pointer is the only link back to
    // the front-end.
    Hook(FrontEnd* owner, Engine& engine) : owner_(owner), engine_(engine) {}
    void draw() override {
        if (owner_) owner_->draw_frame(engine_);
    }
    // Runs before the load's work, so the picture presented here is what stays on screen while the
    // load blocks the frame.
    void scene_unloading(Scene&) override {
        if (owner_) owner_->show_loading(0.5f);
    }
    // After this both callbacks do nothing, so the engine can go on stepping without a window.
    void detach() { owner_ = nullptr; }

private:
    FrontEnd* owner_;
    Engine& engine_;
};

// Gives nullptr when no window or context can be had, and the caller then runs without one. The
// constructor is private, so make_unique could not reach it and plain new is used.
std::unique_ptr<FrontEnd> FrontEnd::open(const WindowOptions& options, const std::filesystem::path& content_dir) {
    auto w = GlWindow::open(options);
    if (!w) return nullptr;
    auto front = std::unique_ptr<FrontEnd>(new FrontEnd(std::move(w), content_dir));
    front->print_stats_ = options.stats;
    // The same option turns on the per-pass timing that print_stats reports.
    front->scene_->set_timing(options.stats);
    return front;
}

// The window comes first because the objects after it need its current context and its GLSL
// version line. The rest follow their dependencies: textures before meshes and font, and the batch
// before the scene and interface renderers that draw with it.
FrontEnd::FrontEnd(std::unique_ptr<GlWindow> window, const std::filesystem::path& content_dir)
    : window_(std::move(window)) {
    logf("window: {}x{} pixels, {}", window_->pixel_width(), window_->pixel_height(), window_->renderer_name());
    textures_ = std::make_unique<TextureCache>(content_dir);
    // The icons are drawn from their atlas: its index gives each icon's sprite its area.
    if (const auto index = content_dir / "textures" / kIconAtlasIndex; std::filesystem::exists(index)) {
        std::string error;
        // A bad index is not fatal: the reason is logged and start-up goes on.
        if (!apply_sprite_atlas(index, render_system().assets(), error)) logf("icons: {}; each icon is looked for alone", error);
    }
    meshes_ = std::make_unique<MeshCache>(content_dir, *textures_);
    batch_ = std::make_unique<QuadBatch>(window_->glsl_version());
    font_ = std::make_unique<FontAtlas>(content_dir, *textures_);
    scene_ = std::make_unique<SceneRenderer>(window_->glsl_version(), *meshes_, *textures_, *batch_);
    ui_ = std::make_unique<UiRenderer>(*batch_, *textures_, *font_);
    inspector_ = std::make_unique<Inspector>(*window_);
    window_->set_vsync(true);
}

// The hook belongs to the engine and may outlive this object, so it is cut loose before anything
// it could draw with is destroyed.
FrontEnd::~FrontEnd() {
    if (hook_) hook_->detach();
    if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
    // GL objects go before the context.
    inspector_.reset();
    // The reverse of the order of construction, so each object goes before the ones it was built
    // from. The window, which holds the context, is destroyed last as a member.
    ui_.reset();
    scene_.reset();
    font_.reset();
    batch_.reset();
    meshes_.reset();
    textures_.reset();
}

// Call once the engine exists and before running frames. Without a sound device the audio system
// is left as it was and the game still runs.
void FrontEnd::attach(Engine& engine) {
    auto input = std::make_unique<SdlInput>();
    // The plain pointer is taken before ownership moves to the input system; events are passed to
    // the source through it later.
    input_ = input.get();
    input_->set_surface(window_->pixel_width(), window_->pixel_height(), window_->pixel_scale());
    InputSystem::ensure(engine).set_source(std::move(input));
    if (auto device = SdlAudioDevice::open()) AudioSystem::ensure(engine).set_device(std::move(device));
    engine.time().set_maximum_delta_time(Time::default_max_frame);
    device_settings().open_links = true;  // someone is there to see them
    hook_ = &engine.add_system<Hook>(this, engine);
    render_system().set_screen_size(window_->pixel_width(), window_->pixel_height());
    render_system().set_pixel_density(window_->pixel_scale());
    show_loading(0.1f);
}

void FrontEnd::set_inspector_open(bool on) {
    inspector_open_ = on;
    update_capture();
}

// Works out from the device's wish, the Escape flag and the inspector whether the mouse is held.
// For example, with a locked wish, Escape makes lock false while captured_ is still true, so the
// mouse is released once; the next click clears the flag and it is captured again.
void FrontEnd::update_capture() {
    const PointerConfinement wanted = device::pointer_confinement();
    const bool lock = wanted == PointerConfinement::locked && !escape_freed_ && !inspector_open_;
    const bool confine = wanted == PointerConfinement::confined && !escape_freed_ && !inspector_open_;
    // Relative mode and the input source are told only when the state changes, not on every frame.
    if (lock != captured_) {
        SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
        captured_ = lock;
        // There is no input source before attach, yet the inspector may already be opened or
        // closed.
        if (input_) input_->set_captured(lock);
    }
    SDL_SetWindowGrab(window_->sdl(), confine ? SDL_TRUE : SDL_FALSE);
}

// Empties the event queue, then refreshes the surface size and the capture, so the engine's step
// that follows sees this frame's input and size.
void FrontEnd::pump_events(Engine& engine) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            // Only a flag: the current frame is still stepped and presented before the loop ends.
            quit_ = true;
            continue;
        }
        // Key releases that happen while another window has the focus do not arrive here, so held
        // keys are let go now or they would seem stuck down.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input_) input_->release_all();
        // Key repeats are ignored, or holding F1 would flicker the inspector. The press is used up
        // here and reaches neither the inspector nor the game.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
            set_inspector_open(!inspector_open_);
            continue;
        }
        // There is no continue here, so the game can still react to Escape.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) escape_freed_ = true;
        if (e.type == SDL_MOUSEBUTTONDOWN && escape_freed_ && !inspector_open_) escape_freed_ = false;
        // An event the inspector takes does not reach the game's input.
        if (inspector_->handle(e, inspector_open_)) continue;
        if (input_) input_->handle(e);
    }
    window_->follow_page([](float device_scale) { return render_system().quality().pixels_per_point(device_scale); });
    // Read after follow_page, which may have just resized the canvas.
    const int w = window_->pixel_width(), h = window_->pixel_height();
    if (input_) input_->set_surface(w, h, window_->pixel_scale());
    (void)engine;
    render_system().set_screen_size(w, h);
    // The drawable's pixels per window point: the device pixel ratio in the browser, 2 on a
    // high-density desktop screen.
    render_system().set_pixel_density(window_->pixel_scale());
    update_capture();
}

// The step draws into the back buffer through the hook, so the order is events, step, read, swap.
bool FrontEnd::frame(Engine& engine, double dt, bool keep) {
    pump_events(engine);
    engine.step(dt);
    const bool more = !quit_ && !engine.quit_requested();
    // Read before the swap, since the back buffer's contents are undefined after it. The closing
    // frame is kept too, so a screenshot is possible when the window is closed early.
    if (keep || !more) read_frame(last_frame_, last_w_, last_h_);
    window_->swap();
    return more;
}

void FrontEnd::run(Engine& engine, std::optional<long long> frames, std::optional<double> fixed_dt) {
    fixed_ = fixed_dt.has_value();
    // With a fixed step, waiting for the display would only slow the run.
    window_->set_vsync(!fixed_);
#if defined(__EMSCRIPTEN__)
    // The page's frames come from the browser: the loop is handed over and this returns at once,
    // so the caller keeps the front-end and the engine for the page's life. (Unwinding the stack
    // instead would run the destructors of everything on it under WebAssembly's exceptions.)
    struct Loop {
        FrontEnd* front;
        Engine* engine;
        std::optional<long long> frames;
        std::optional<double> fixed;
        long long done = 0;
        double last = 0;
    };
    // Static, because the browser calls back with its address long after run has returned.
    static Loop loop{this, &engine, frames, fixed_dt, 0, emscripten_get_now()};
    emscripten_set_main_loop_arg(
        [](void* p) {
            Loop& l = *static_cast<Loop*>(p);
            const double now = emscripten_get_now();
            // The browser's clock counts milliseconds and the engine takes seconds: 16 ms becomes
            // 0.016.
            const double real = (now - l.last) / 1000.0;
            l.last = now;
            const bool more = l.front->frame(*l.engine, l.fixed ? *l.fixed : real);
            // Frames are counted only when a limit is set: with a limit of 2, the second callback
            // raises done to 2 and cancels the loop.
            if (!more || (l.frames && ++l.done >= *l.frames)) {
                emscripten_cancel_main_loop();
                log("the game has ended");
            }
        },
        &loop, 0, 0);
#else
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (long long n = 0; !frames || n < *frames; ++n) {
        const auto now = clock::now();
        const double real = std::chrono::duration<double>(now - last).count();
        last = now;
        // Only the last frame of a limited run asks to be kept: with 3 frames, n = 2 gives 3 >= 3.
        // This spares the others a slow read back from the GPU.
        if (!frame(engine, fixed_ ? *fixed_dt : real, frames && n + 1 >= *frames)) break;
    }
#endif
}

// Called from inside the engine's step; it leaves the picture in the back buffer for frame to
// present.
void FrontEnd::draw_frame(Engine& engine) {
    const auto t0 = std::chrono::steady_clock::now();
    const int w = window_->pixel_width(), h = window_->pixel_height();
    // The game is laid out for a screen held sideways: one held upright is asked to turn (the
    // game runs on beneath, as in the browser's page).
    if (h > w) {
        ui_->draw_turn_prompt(w, h, window_->pixel_scale());
        return;
    }
    scene_->draw(render_system(), w, h, engine.time().time());
    const PassTimes& passes = scene_->pass_times();
    stats_.shadow_ms = passes.shadow_ms;
    stats_.opaque_ms = passes.opaque_ms;
    stats_.sky_ms = passes.sky_ms;
    stats_.transparent_ms = passes.transparent_ms;
    stats_.triangles = scene_->triangles();
    const auto t_ui = std::chrono::steady_clock::now();
    ui_->draw(event_system(), w, h);
    // Waits for the GPU so that the interface's time covers its drawing and not just the issuing
    // of commands. Without stats the wait is skipped, as it would stall each frame.
    if (print_stats_) glFinish();
    stats_.ui_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t_ui).count();
    stats_.draw_calls = scene_->draw_calls() + batch_->draw_calls();
    if (inspector_open_) inspector_->draw(engine);
    stats_.draw_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (print_stats_) print_stats();
    inspector_->record_frame(static_cast<float>(engine.time().unscaled_delta_time() * 1000.f));
}

// Counts frames until at least a second has passed, then divides by the time that really passed:
// 61 frames in 1.02 s print as 59.8 fps.
void FrontEnd::print_stats() {
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // A negative start means no count has begun yet.
    if (stats_since_ < 0.0) stats_since_ = now;
    ++stats_frames_;
    if (now - stats_since_ < 1.0) return;
    logf("stats: {:.1f} fps, {} draw calls, {} triangles, shadow {:.1f} ms, opaque {:.1f} ms, sky {:.1f} ms, "
         "transparent {:.1f} ms, ui {:.1f} ms",
         stats_frames_ / (now - stats_since_), stats_.draw_calls, stats_.triangles, stats_.shadow_ms, stats_.opaque_ms,
         stats_.sky_ms, stats_.transparent_ms, stats_.ui_ms);
    stats_frames_ = 0;
    stats_since_ = now;
}

// Presents by itself, because a load holds up the frame and its usual swap would come only after
// the work is done.
void FrontEnd::show_loading(float progress) {
    ui_->draw_loading(window_->pixel_width(), window_->pixel_height(), progress);
    window_->swap();
}

// Must run while the finished picture is still in the back buffer, before the swap.
void FrontEnd::read_frame(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    glFinish();
    window_->read_pixels(rgba, width, height);
}

// Writes what frame last kept, not what is on screen now; nothing is kept until a frame is run
// with keep or ends the loop.
bool FrontEnd::write_screenshot(const std::filesystem::path& file) const {
    if (last_frame_.empty()) {
        logf("screenshot {}: no frame was drawn", file.string());
        return false;
    }
    if (!write_png(file, last_w_, last_h_, last_frame_.data())) {
        logf("screenshot {} cannot be written", file.string());
        return false;
    }
    logf("screenshot {} written ({}x{})", file.string(), last_w_, last_h_);
    return true;
}

}  // namespace vt::window
