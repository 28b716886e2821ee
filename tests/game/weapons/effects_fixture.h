#pragma once
// The scene's effect pools for weapon tests: shells, tracers, impacts (hard, flesh, melee) and
// bullet marks in an object pool made from templates built in code, at the entries the gun prefabs
// and the maps' pool use, and the ImpactEffects that picks them by surface.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "framework/combat/bullet_tracer.h"
#include "framework/combat/impact_effects.h"
#include "framework/combat/object_pool.h"
#include "framework/combat/shell_casing.h"

namespace vt::game::test {

struct EffectPools {
    enum : int {
        kPistolShell = 0, kRifleShell = 1, kShotgunShell = 2,  // 3, 4: projectiles, left empty here
        kImpact = 5, kFleshImpact = 6, kMeleeImpact = 8, kMark = 9, kTracer = 10, kCount = 11
    };
    static constexpr float kTracerLife = 0.1f, kImpactLife = 0.5f;
    float markLife = 0;  // 0: marks stay until the cap moves the oldest

    ObjectPool* pool = nullptr;
    ImpactEffects* fx = nullptr;

    void build(Engine& e, int most_marks = 8) {
        auto make = [&e](const std::string& name, bool physical) -> GameObject& {
            GameObject& t = e.create_object(name);
            if (physical) {
                t.add_component<RigidBody>();
                t.add_component<BoxCollider>()->set_size(Vec3(0.02f));
            }
            t.set_active(false);
            return t;
        };
        auto entry = [](GameObject& prefab, int most, float life, bool physical) {
            ObjectPool::PoolEntry en;
            en.prefab = &prefab;
            en.preWarm = 2;
            en.maxCount = most;
            en.lifetime = life;
            en.physical = physical;
            return en;
        };
        GameObject& shell = make("Shell", true);
        shell.add_component<ShellCasing>();
        GameObject& tracer = make("Tracer", false);
        tracer.add_component<BulletTracer>();
        std::vector<ObjectPool::PoolEntry> entries(kCount);
        for (auto& en : entries) en.preWarm = 0;  // reserved places spawn nothing
        for (int k : {kPistolShell, kRifleShell, kShotgunShell}) entries[k] = entry(shell, 40, 0, true);
        entries[kTracer] = entry(tracer, 40, kTracerLife, false);
        entries[kImpact] = entry(make("Impact", false), 40, kImpactLife, false);
        entries[kFleshImpact] = entry(make("Flesh Impact", false), 40, kImpactLife, false);
        entries[kMeleeImpact] = entry(make("Melee Impact", false), 8, kImpactLife, false);
        entries[kMark] = entry(make("Mark", false), most_marks, markLife, false);
        pool = e.create_object("Pool").add_component<ObjectPool>();
        pool->objRegistry = entries;
        fx = e.create_object("Effects").add_component<ImpactEffects>();
        fx->defaultSurface = {"", kImpact, kMeleeImpact, kMark, {}, {}};
        fx->surfaces = {{"Flesh", kFleshImpact, -1, -1, {}, {}}};
        fx->tracerPoolIndex = kTracer;
    }
    int out(int index) const { return pool->in_use(index); }
    int shells_out() const { return out(kPistolShell) + out(kRifleShell) + out(kShotgunShell); }
};

}  // namespace vt::game::test
