#pragma once
// A scene for the combat kit: a pool with entries made from templates built in code, stepped with
// the engine's fixed frame time.
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "framework/combat/damage.h"
#include "framework/combat/object_pool.h"
#include "support/engine_fixture.h"

namespace vt::test {

class CombatTest : public EngineTest {
protected:
    ObjectPool* pool = nullptr;

    void TearDown() override { combat::set_scripted_damage(nullptr); }

    // A box collider on its own object.
    static GameObject& box(Engine& e, const std::string& name, Vec3 at, Vec3 size = Vec3(1.f), int layer = 0) {
        GameObject& o = e.create_object(name);
        o.set_layer(layer);
        o.transform().set_position(at);
        o.add_component<BoxCollider>()->set_size(size);
        return o;
    }

    // An inactive template with a unit box and a body (or without them).
    static GameObject& make_template(Engine& e, const std::string& name, bool physical = true) {
        GameObject& t = e.create_object(name);
        if (physical) {
            t.add_component<RigidBody>();
            t.add_component<BoxCollider>()->set_size(Vec3(0.1f));
        }
        t.set_active(false);
        return t;
    }
    static ObjectPool::PoolEntry entry(GameObject& prefab, int pre_warm, int max_count, float lifetime = 0,
                                       bool physical = true) {
        ObjectPool::PoolEntry en;
        en.prefab = &prefab;
        en.preWarm = pre_warm;
        en.maxCount = max_count;
        en.lifetime = lifetime;
        en.physical = physical;
        return en;
    }
    // Loads a scene: `build` makes the templates and returns the pool's entries; then `more` adds
    // whatever else the test needs.
    void load_with_pool(std::function<std::vector<ObjectPool::PoolEntry>(Engine&)> build,
                        std::function<void(Engine&)> more = {}) {
        load([&, build, more](Scene&, Engine& e) {
            auto entries = build(e);
            pool = e.create_object("Pool").add_component<ObjectPool>();
            pool->objRegistry = entries;
            if (more) more(e);
        });
    }
};

}  // namespace vt::test
