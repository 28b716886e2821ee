// Pictures of what the renderer and the HUD show in play, for a look at them: the settings page;
// the compound of campaign level 1 with an impact on each kind of surface in front of the player,
// the hurt cue from the right and from behind on the left, the low-health vignette, and the hit
// marker on a hit and on a kill. With --maps, instead, every map (2..6) in each weather (snow,
// forest, zombie) as the mission starts, past the still missions' start panel. Writes PNG files
// into OUT_DIR.
//   xvfb-run -a vantage-look-shots OUT_DIR [WxH] [WEATHER | --maps]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/reflect/build_list.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/storage/store.h"
#include "engine/ui/button.h"
#include "engine/window/front_end.h"
#include "framework/combat/impact_effects.h"
#include "framework/player_agent.h"

namespace {

using namespace vt;

// The collider of the first shown renderer that the impact effects take for this surface row.
const Collider* collider_of_surface(const ImpactEffects& fx, int impact_pool_index) {
    for (const Renderer* r : render_system().renderers())
        if (const Collider* c = r->game_object().get_component<Collider>())
            if (fx.surface_of(c).impactPoolIndex == impact_pool_index) return c;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vantage-look-shots OUT_DIR [WxH] [WEATHER]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    window::WindowOptions o;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &o.width, &o.height) != 2) return 2;
    const bool maps = argc > 3 && std::string(argv[3]) == "--maps";
    const int weather = argc > 3 && !maps ? std::atoi(argv[3]) : 1;
    const auto content = find_content_dir();
    store().set_string("TutorialDone", "Done");
    store().set_int("Mode", 0);
    store().set_int("CurrentLevel", 1);
    store().set_int("CurrentWeather", weather);
    store().set_int("Quality", 1);
    Engine engine;
    auto front = window::FrontEnd::open(o, content);
    if (!front) return 1;
    engine.set_build_list(scene_build_list(content));
    front->attach(engine);
    const double dt = 1.0 / 60.0;
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i) front->frame(engine, dt, i == n - 1);
    };
    auto shot = [&](const std::string& name) {
        (void)front->write_screenshot(out / (name + ".png"));
    };
    if (maps) {
        for (int scene = 2; scene <= 6; ++scene)
            for (int w = 0; w <= 2; ++w) {
                const bool still = scene >= 5;
                store().set_int("Mode", still ? 3 : 0);
                store().set_int("CurrentLevel", scene == 2 ? 1 : scene == 3 ? 2 : 3);
                store().set_int("CurrentStillLevel", scene == 6 ? 1 : 2);
                store().set_int("CurrentWeather", w);
                engine.load_scene_now(scene);
                run(60);
                if (still)
                    if (GameObject* start = engine.find("Start"))
                        if (Button* b = start->get_component<Button>()) (void)b->press();
                run(still ? 200 : 120);
                shot("map" + std::to_string(scene) + "_weather" + std::to_string(w));
            }
        return 0;
    }
    // The menu's settings page, with the render scale's row.
    engine.load_scene_now(1);
    run(60);
    if (GameObject* page = engine.find("Settings Panel", true)) {
        if (Transform* panels = page->transform().parent())
            for (Transform* c : panels->children()) c->game_object().set_active(c == &page->transform());
        if (GameObject* popups = engine.find("Popups", true)) popups->set_active(false);
        run(10);
        shot("settings");
    }
    engine.load_scene_now(2);
    run(90);
    const Camera* cam = Camera::main();
    ImpactEffects* fx = ImpactEffects::Instance();
    PlayerAgent* body = engine.find_object_of_type<PlayerAgent>();
    if (!cam || !fx || !body) {
        std::fprintf(stderr, "the map has no camera, impact effects or player\n");
        return 1;
    }
    const GameObject* flesh_object = nullptr;
    std::vector<GameObject*> tagged;
    engine.find_objects_with_tag("Flesh", tagged);
    for (GameObject* g : tagged)
        if (g->get_component<Collider>()) {
            flesh_object = g;
            break;
        }
    struct Surface {
        const char* name;
        const Collider* collider;
    } surfaces[] = {
        // The rows of combat/ImpactEffects by their pool entries (combat/ObjectPool).
        {"concrete", collider_of_surface(*fx, 13)},
        {"wood", collider_of_surface(*fx, 14)},
        {"metal", collider_of_surface(*fx, 15)},
        {"earth", collider_of_surface(*fx, 16)},
        {"flesh", flesh_object ? flesh_object->get_component<Collider>() : nullptr},
    };
    for (const Surface& s : surfaces) {
        if (!s.collider) {
            std::fprintf(stderr, "no %s surface in the map\n", s.name);
            continue;
        }
        const Transform& t = cam->transform();
        const Vec3 at = t.position() + t.forward() * 2.5f - t.up() * 0.25f;
        for (int i = 0; i < 3; ++i) {
            fx->PlayImpactEffects(s.collider, at + t.right() * (0.25f * static_cast<float>(i - 1)), false, false, -t.forward());
            run(2);
        }
        run(3);
        shot("impact_" + std::string(s.name));
        run(90);
    }
    const Vec3 p = body->transform().position();
    body->ApplyDamageFrom(1.f, p + body->transform().right() * 10.f);
    run(8);
    shot("hurt_right");
    run(90);
    body->ApplyDamageFrom(1.f, p - body->transform().right() * 10.f - body->transform().forward() * 10.f);
    run(8);
    shot("hurt_back_left");
    run(90);
    body->hitPoints = PlayerAgent::kFullHealth * 0.2f;
    run(30);
    shot("low_health");
    body->hitPoints = PlayerAgent::kFullHealth;
    run(30);
    body->report_hit(false);
    run(2);
    shot("hit_marker");
    run(60);
    body->report_hit(true);
    run(6);
    shot("kill_marker");
    return 0;
}
