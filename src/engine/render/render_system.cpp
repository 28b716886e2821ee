/*
 * The registries, screen and settings live in one object per engine, fetched through
 * render_system(), which adds it on first use. Each frame post_update steps the particle systems,
 * and unloading a scene resets the render settings while the screen, quality and assets stay.
 */
#include "engine/render/render_system.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

namespace vt {

RenderSystem::RenderSystem() = default;

const std::vector<Camera*>& RenderSystem::cameras() const { return cameras_.items(); }
const std::vector<Renderer*>& RenderSystem::renderers() const { return renderers_.items(); }
const std::vector<Light*>& RenderSystem::lights() const { return lights_.items(); }
const std::vector<ParticleSystem*>& RenderSystem::particle_systems() const { return particles_.items(); }

void RenderSystem::set_screen_size(int width, int height) {
    screen_.width = std::max(width, 1);
    screen_.height = std::max(height, 1);
}

void RenderSystem::set_pixel_density(float pixels_per_point) {
    // Not a clamp: 12 becomes 1, not 8, and NaN fails both comparisons and so lands on 1 as well.
    screen_.pixel_density = pixels_per_point >= 0.5f && pixels_per_point <= 8.f ? pixels_per_point : 1.f;
}

Camera* RenderSystem::main_camera() const {
    for (Camera* c : cameras_.items())
        if (c->game_object().compare_tag("MainCamera")) return c;
    return nullptr;
}

void RenderSystem::post_update() {
    const float dt = vt::time().delta_time();
    // Without elapsed game time no particle system is stepped, so simulate() is given positive
    // steps only.
    if (dt <= 0) return;
    particles_.each([dt](ParticleSystem& p) { p.simulate(dt); });
}

// Assigning fresh defaults also lets go of the scene's skybox material.
void RenderSystem::scene_unloading(Scene&) { settings_ = RenderSettings{}; }

RenderSystem& render_system() {
    Engine& e = engine();
    if (auto* s = e.system<RenderSystem>()) return *s;
    return e.add_system<RenderSystem>();
}

RenderSystem* find_render_system() { return engine().system<RenderSystem>(); }

}  // namespace vt
