#pragma once
// A small battlefield in code: a floor and walls that are both colliders and navigation geometry,
// the player's body, and enemies built like the prefabs (a root with its navigation agent, health
// and agent; a head, a torso and a leg box on layer 0 tagged "Flesh").
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ai/ai_base.h"
#include "ai/ai_health.h"
#include "ai/ai_hit_box.h"
#include "ai/ai_system.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "framework/player_agent.h"
#include "support/engine_fixture.h"

namespace vt::test {

struct EnemyParts {
    GameObject* root = nullptr;
    AiBase* ai = nullptr;
    AiHealth* health = nullptr;
    NavAgent* nav = nullptr;
    AiHitBox* head = nullptr;
    AiHitBox* torso = nullptr;
    AiHitBox* leg = nullptr;
};

class AiTest : public EngineTest {
protected:
    PlayerAgent* player = nullptr;

    void SetUp() override {
        dt = 0.02;
        random::seed(7);
    }

    // Loads a scene made by `build` (objects made with the helpers below).
    void scene(const std::function<void(Engine&)>& build) {
        load([build](Scene&, Engine& e) { build(e); });
    }

    static GameObject& block(Engine& e, const char* name, const Vec3& center, const Vec3& size, NavArea area) {
        GameObject& o = e.create_object(name);
        o.transform().set_position(center);
        o.add_component<BoxCollider>()->set_size(size);
        o.add_component<NavMeshSource>()->area = area;
        return o;
    }
    static void floor(Engine& e, float half = 30.0f) {
        block(e, "Floor", {0, -0.5f, 0}, {2 * half, 1, 2 * half}, NavArea::walkable);
    }
    // A wall standing on the floor, from `min_xz` to `max_xz`, 3 m tall.
    static void wall(Engine& e, Vec2 min_xz, Vec2 max_xz) {
        block(e, "Wall", {(min_xz.x + max_xz.x) / 2, 1.5f, (min_xz.y + max_xz.y) / 2},
              {max_xz.x - min_xz.x, 3, max_xz.y - min_xz.y}, NavArea::obstacle);
    }

    // The player's body with a capsule on layer 0 (which must not hide the player from itself).
    PlayerAgent& make_player(Engine& e, const Vec3& at) {
        GameObject& o = e.create_object("Player");
        o.set_tag("Player");
        o.transform().set_position(at);
        auto* capsule = o.add_component<CapsuleCollider>();
        capsule->set_center({0, 0.9f, 0});
        player = o.add_component<PlayerAgent>();
        player->hitPoints = 1000.f;
        return *player;
    }

    // An enemy standing at `at` facing `yaw` degrees (0: +z).
    static EnemyParts make_enemy(Engine& e, const Vec3& at, float yaw = 0.0f, const char* name = "Enemy",
                                 AiAttackKind kind = AiAttackKind::ranged) {
        EnemyParts p;
        GameObject& root = e.create_object(name);
        root.transform().set_position(at);
        root.transform().set_euler_angles({0, yaw, 0});
        p.root = &root;
        p.nav = root.add_component<NavAgent>();
        p.health = root.add_component<AiHealth>();
        p.health->bodyRemovalDelay = 2.0f;
        p.ai = root.add_component<AiBase>();
        p.ai->attackKind = kind;
        if (kind == AiAttackKind::melee) p.ai->attackRange = 1.6f;
        auto box = [&](const char* part, const Vec3& local, float multiplier, bool head) {
            GameObject& o = e.create_object(part, &root.transform());
            o.set_tag("Flesh");
            o.transform().set_local_position(local);
            if (head)
                o.add_component<SphereCollider>()->set_radius(0.15f);
            else
                o.add_component<BoxCollider>()->set_size({0.4f, 0.5f, 0.3f});
            auto* hb = o.add_component<AiHitBox>();
            hb->set_damage_multiplier(multiplier);
            hb->isHeadBox = head;
            return hb;
        };
        p.head = box("Head", {0, 1.6f, 0}, 2.0f, true);
        p.torso = box("Torso", {0, 1.15f, 0}, 1.0f, false);
        p.leg = box("Leg", {0, 0.45f, 0}, 0.5f, false);
        return p;
    }

    // Steps until `done` holds or `seconds` of game time have passed; whether it held.
    bool run_until(const std::function<bool()>& done, float seconds) {
        const int n = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < n; ++i) {
            frames(1);
            if (done()) return true;
        }
        return false;
    }
    void seconds(double s) { frames(static_cast<int>(s / dt + 0.5)); }
};

}  // namespace vt::test
