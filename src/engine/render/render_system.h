#pragma once
// The rendering model of one engine: the screen, the scene's render settings, the quality level,
// the named assets, and the cameras, renderers, lights and particle systems that are enabled on
// active objects (what the window front-end draws). Particle systems are simulated here after the
// post-frame callbacks, in game time.
#include <algorithm>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/render/assets.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_list.h"
#include "engine/render/render_settings.h"

namespace vt {

class Camera;
class Renderer;
class Light;
class ParticleSystem;

// The drawing surface in pixels, origin at the bottom-left corner. The window front-end sets it;
// headless runs keep the default.
struct Screen {
    int width = 1920;
    int height = 1080;
    // Pixels per point (a point is 1/96 inch): 1 on a desktop monitor, the device pixel ratio of
    // a browser page (3 on many phones). Sizes meant for fingers scale by it.
    float pixel_density = 1.f;
};

class RenderSystem : public EngineSystem {
public:
    RenderSystem();

    const Screen& screen() const { return screen_; }
    // Sizes below one pixel are raised to one.
    void set_screen_size(int width, int height);
    // Kept within [0.5, 8]; anything else (zero, not a number) reads as 1.
    void set_pixel_density(float pixels_per_point);

    RenderSettings& settings() { return settings_; }
    QualitySettings& quality() { return quality_; }
    Assets& assets() { return assets_; }

    // The first enabled camera on an active object tagged "MainCamera", or nullptr.
    Camera* main_camera() const;
    // The camera being drawn at this moment: set by the front-end around each camera's pass,
    // nullptr outside drawing (and so always in headless runs).
    Camera* current_camera() const { return current_; }
    void set_current_camera(Camera* camera) { current_ = camera; }

    // What is enabled on active objects, in the order it was enabled.
    const std::vector<Camera*>& cameras() const;
    const std::vector<Renderer*>& renderers() const;
    const std::vector<Light*>& lights() const;
    const std::vector<ParticleSystem*>& particle_systems() const;

    void post_update() override;
    void scene_unloading(Scene&) override;

private:
    friend class Camera;
    friend class Renderer;
    friend class Light;
    friend class ParticleSystem;

    Screen screen_;
    RenderSettings settings_;
    QualitySettings quality_;
    Assets assets_;
    RenderList<Camera> cameras_{8};
    RenderList<Renderer> renderers_{256};
    RenderList<Light> lights_{256};  // room for a muzzle light on every enemy of a crowded map
    RenderList<ParticleSystem> particles_{32};
    Camera* current_ = nullptr;
};

// The current engine's render system, added when missing.
RenderSystem& render_system();
// The render system only if the current engine has one (for unregistering during teardown).
RenderSystem* find_render_system();

inline Assets& assets() { return render_system().assets(); }
inline RenderSettings& render_settings() { return render_system().settings(); }

}  // namespace vt
