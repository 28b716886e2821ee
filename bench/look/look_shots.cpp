// Pictures of what the renderer and the HUD show in play, for a look at them: the settings page;
// the compound of campaign level 1 with an impact on each kind of surface in front of the player,
// the hurt cue from the right and from behind on the left, the low-health vignette, and the hit
// marker on a hit and on a kill. With --maps, instead, every map (2..6) in each weather (snow,
// forest, zombie) as the mission starts, past the still missions' start panel. With --characters,
// in every map and weather the four enemies lined up at 5, 20 and 40 m down the longest clear view
// from the player (left to right: rifleman, sniper, zombie, boss zombie; the map's own enemies
// held still), and in the first map a rifleman walking, aiming, hit and falling, a zombie's
// lunge, and a rifleman's and a sniper's shot at the player (flash and tracer). Writes PNG files
// into OUT_DIR.
//   xvfb-run -a vantage-look-shots OUT_DIR [WxH] [WEATHER | --maps | --characters]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ai/ai_base.h"
#include "engine/animation/animation_controller.h"
#include "engine/animation/skinned_pose.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/raycast_hit.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/storage/store.h"
#include "engine/ui/button.h"
#include "engine/window/front_end.h"
#include "framework/combat/impact_effects.h"
#include "framework/look_controller.h"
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

// The ground's height under a point (the highest upward-facing surface), or `fallback`.
float ground_at(float x, float z, float fallback) {
    RaycastHit hit;
    if (physics_queries().raycast(Vec3(x, fallback + 25.f, z), Vec3(0.f, -1.f, 0.f), hit) && hit.normal.y > 0.6f)
        return hit.point.y;
    return fallback;
}

// An enemy prefab standing still at a place, facing a point: its agent and navigation off, so
// that the test drives its body.
struct Figure {
    GameObject* root = nullptr;
    AnimationController* anim = nullptr;
    SkinnedPose* pose = nullptr;
    AiBase* ai = nullptr;
};

Figure place(ContentLibrary& lib, const char* prefab, Vec3 at, const Vec3& facing) {
    Figure f;
    at.y = ground_at(at.x, at.z, at.y);
    Vec3 d = facing - at;
    d.y = 0.f;
    f.root = lib.instantiate(std::string("enemies/") + prefab, at, look_rotation(d));
    if (!f.root) return f;
    f.ai = f.root->get_component<AiBase>();
    if (f.ai) f.ai->set_enabled(false);
    if (NavAgent* n = f.root->get_component<NavAgent>()) n->set_enabled(false);
    if (Transform* body = f.root->transform().find("Body")) {
        f.anim = body->game_object().get_component<AnimationController>();
        f.pose = body->game_object().get_component<SkinnedPose>();
    }
    return f;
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
    const bool characters = argc > 3 && std::string(argv[3]) == "--characters";
    const int weather = argc > 3 && !maps && !characters ? std::atoi(argv[3]) : 1;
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
    // A map in a weather as its mission starts (past a still mission's start panel), `settle`
    // frames on (200 in a still mission).
    const auto open_map = [&](int scene, int w, int settle) {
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
        run(still ? 200 : settle);
    };
    if (characters) {
        auto lib = std::make_shared<ContentLibrary>(content);
        const char* kinds[] = {"Rifleman", "Sniper", "Zombie", "BossZombie"};
        for (int scene = 2; scene <= 6; ++scene)
            for (int w = 0; w <= 2; ++w) {
                open_map(scene, w, 60);
                std::vector<AiBase*> agents;
                engine.find_objects_of_type(agents);
                for (AiBase* a : agents) a->set_enabled(false);
                const Camera* cam = Camera::main();
                LookController* look = engine.find_object_of_type<LookController>();
                if (!cam) continue;
                // The longest clear view at eye height, and the player turned to it.
                const Vec3 eye = cam->transform().position();
                float best = -1.f, best_yaw = 0.f;
                for (int k = 0; k < 16; ++k) {
                    const float yaw = static_cast<float>(k) * 22.5f;
                    const Vec3 dir(std::sin(yaw * kDeg2Rad), -0.03f, std::cos(yaw * kDeg2Rad));
                    RaycastHit hit;
                    const float clear = physics_queries().raycast(eye, dir, hit) ? hit.distance : 1000.f;
                    if (clear > best) best = clear, best_yaw = yaw;
                }
                // Looking down at the 20 m row from a still mission's tower.
                const Vec3 mid = eye + Vec3(std::sin(best_yaw * kDeg2Rad), 0.f, std::cos(best_yaw * kDeg2Rad)) * 20.f;
                const float drop = eye.y - ground_at(mid.x, mid.z, eye.y - 1.6f);
                if (look) look->SetLook(best_yaw, -std::atan2(std::max(drop, 1.6f), 20.f) * kRad2Deg);
                run(5);
                const Transform& t = cam->transform();
                Vec3 fwd = t.forward();
                fwd.y = 0.f;
                fwd = glm::normalize(fwd);
                const Vec3 right(fwd.z, 0.f, -fwd.x);
                const Vec3 foot(eye.x, eye.y - 1.6f, eye.z);
                struct Row {
                    float distance, centre, spacing;
                } rows[] = {{5.f, -2.4f, 1.1f}, {20.f, 2.5f, 1.6f}, {40.f, 8.5f, 2.2f}};
                std::vector<GameObject*> placed;
                for (const Row& r : rows)
                    for (int i = 0; i < 4; ++i) {
                        const Vec3 at = foot + fwd * r.distance + right * (r.centre + r.spacing * (static_cast<float>(i) - 1.5f));
                        const Figure f = place(*lib, kinds[i], at, foot);
                        if (f.root) placed.push_back(f.root);
                    }
                run(30);
                shot("lineup_map" + std::to_string(scene) + "_weather" + std::to_string(w));
                for (GameObject* g : placed) engine.destroy(g);
                if (scene != 2 || w != 0) continue;
                // The actions, in the first map: each figure 6 m off and left of the crosshair (out
                // of the auto-fire's way), turned a little away.
                const Vec3 near = foot + fwd * 6.f - right * 1.6f;
                const auto action = [&](const char* kind, const char* name, const std::function<void(Figure&)>& go,
                                        int frames) {
                    Figure f = place(*lib, kind, near, near + right * 3.f - fwd * 6.f);
                    if (!f.root || !f.anim) return;
                    run(20);
                    go(f);
                    run(frames);
                    shot(name);
                    engine.destroy(f.root);
                    run(2);
                };
                action("Rifleman", "rifleman_walk", [](Figure& f) { f.anim->set_float("Speed", 1.5f); }, 22);
                action("Rifleman", "rifleman_aim", [&](Figure& f) { f.pose->aim_at(eye - Vec3(0.f, 0.3f, 0.f)); }, 30);
                action("Rifleman", "rifleman_hit", [](Figure& f) { f.anim->set_trigger("Hit"); }, 5);
                action("Rifleman", "rifleman_falling", [](Figure& f) { f.anim->set_trigger("Die"); }, 30);
                action("Zombie", "zombie_lunge", [](Figure& f) { f.anim->set_trigger("Lunge"); }, 25);
                // Shots at the player: the agent at work, the picture on the frame of a shot.
                for (const auto& [kind, distance] : {std::pair{"Rifleman", 20.f}, std::pair{"Sniper", 40.f}}) {
                    Figure f = place(*lib, kind, foot + fwd * distance - right * (distance * 0.12f), foot);
                    if (!f.ai) continue;
                    f.ai->set_enabled(true);
                    f.ai->Alert();
                    const int before = f.ai->attacks();
                    for (int i = 0; i < 600 && f.ai->attacks() == before; ++i) front->frame(engine, dt, false);
                    front->frame(engine, dt, true);
                    shot(std::string(kind == std::string("Rifleman") ? "rifleman" : "sniper") + "_shot");
                    engine.destroy(f.root);
                    run(2);
                }
            }
        return 0;
    }
    if (maps) {
        for (int scene = 2; scene <= 6; ++scene)
            for (int w = 0; w <= 2; ++w) {
                open_map(scene, w, 120);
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
