// What the browser page and its test reach in the running game (the browser build only): where
// an object of the user interface is on the canvas, where the nearest enemy stands on it, how the
// mission's kills stand, and the progress store.
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ai/ai_health.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/physics/physics_queries.h"
#include "engine/render/camera.h"
#include "game/gameplay/enemy_count_manager.h"
#include "game/progress/scene_list.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/storage/store.h"
#include "engine/ui/rect_layout.h"

namespace {

// A page cannot close itself: quitting leaves full screen and goes back to the menu.
void quit_in_page() {
    EM_ASM({
        if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(() => {});
    });
    vt::log("quit: the page stays open; back to the menu");
    if (!vt::engine().load_scene(vt::game::scenes::Menu)) vt::log("quit: the menu cannot be loaded");
}

[[maybe_unused]] const bool quit_handler_set = (vt::device::set_quit_handler(quit_in_page), true);

}  // namespace

extern "C" {

// The centre of the first active object of that name that has a layout rectangle, as
// "x y" in canvas pixels from the bottom-left corner; "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* vt_web_find(const char* name) {
    static std::string out;
    out.clear();
    vt::Engine* e = vt::Engine::current();
    if (!e || !name) return out.c_str();
    vt::GameObject* o = e->find(name, false);
    vt::RectLayout* r = o ? o->get_component<vt::RectLayout>() : nullptr;
    if (!r) return out.c_str();
    const vt::Vec2 c = r->world_rect().center();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f %.1f", static_cast<double>(c.x), static_cast<double>(c.y));
    out = buf;
    return out.c_str();
}

// The nearest living listed enemy in the open (else the nearest hidden one) as the main camera sees it: "x y depth" in canvas pixels from
// the bottom-left corner (a negative depth: behind the camera), "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* vt_web_enemy() {
    static std::string out;
    out.clear();
    vt::Camera* cam = vt::Camera::main();
    if (!cam) return out.c_str();
    std::vector<vt::game::EnemyCountManager*> counters;
    vt::engine().find_objects_of_type(counters);
    const vt::Vec3 eye = cam->transform().position();
    float best = 1e30f;
    vt::Vec3 at{0.f};
    for (vt::game::EnemyCountManager* c : counters)
        for (const vt::Ref<vt::GameObject>& r : c->AllEnemy) {
            vt::GameObject* o = r.get();
            if (!o || !o->active_in_hierarchy()) continue;
            const vt::AiHealth* h = o->get_component_in_children<vt::AiHealth>();
            if (!h || h->dead()) continue;
            const vt::Vec3 chest = o->transform().position() + vt::Vec3(0.f, 1.2f, 0.f);
            // One in the open first: a hidden one counts as three times as far.
            vt::RaycastHit hit;
            const bool hidden = vt::physics_queries().linecast(eye, chest, hit) && hit.game_object() &&
                                hit.game_object() != o && !hit.game_object()->transform().is_child_of(o->transform());
            const float d = glm::length(chest - eye) * (hidden ? 3.f : 1.f);
            if (d < best) {
                best = d;
                at = chest;
            }
        }
    if (best > 1e29f) return out.c_str();
    const vt::Vec3 p = cam->world_to_screen_point(at);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.1f %.1f %.2f", static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
    out = buf;
    return out.c_str();
}

// Kills the mission's counters have taken (listed and bonus).
EMSCRIPTEN_KEEPALIVE int vt_web_kills() {
    std::vector<vt::game::EnemyCountManager*> counters;
    vt::engine().find_objects_of_type(counters, true);
    int kills = 0;
    for (const vt::game::EnemyCountManager* c : counters) kills += c->CurrentlyKilled + c->BonusKills;
    return kills;
}

EMSCRIPTEN_KEEPALIVE int vt_web_store_set_int(const char* key, int value) {
    return key && vt::store().set_int(key, value) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int vt_web_store_get_int(const char* key, int def) {
    return key ? vt::store().get_int(key, def) : def;
}

EMSCRIPTEN_KEEPALIVE int vt_web_scene() {
    vt::Engine* e = vt::Engine::current();
    return e ? e->active_scene_index() : -1;
}
}
#endif
