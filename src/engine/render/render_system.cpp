#include "engine/render/render_system.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"

namespace vt {

RenderSystem::RenderSystem() {
    cameras_.reserve(8);
    renderers_.reserve(256);
    lights_.reserve(16);
    particles_.reserve(32);
}

void RenderSystem::set_screen_size(int width, int height) {
    screen_.width = std::max(width, 1);
    screen_.height = std::max(height, 1);
}

Camera* RenderSystem::main_camera() const {
    for (Camera* c : cameras_)
        if (c->game_object().compare_tag("MainCamera")) return c;
    return nullptr;
}

void RenderSystem::post_update() {
    const float dt = vt::time().delta_time();
    if (dt <= 0) return;
    for (std::size_t i = 0; i < particles_.size(); ++i) particles_[i]->simulate(dt);
}

void RenderSystem::scene_unloading(Scene&) { settings_ = RenderSettings{}; }

RenderSystem& render_system() {
    Engine& e = engine();
    if (auto* s = e.system<RenderSystem>()) return *s;
    return e.add_system<RenderSystem>();
}

RenderSystem* find_render_system() { return engine().system<RenderSystem>(); }

}  // namespace vt
