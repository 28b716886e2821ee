#pragma once
// An engine with the navigation system on a mesh built from geometry in code, and agents on it.
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/navigation_system.h"
#include "nav_geometry.h"
#include "support/engine_fixture.h"

namespace vt::test {

class NavTest : public EngineTest {
protected:
    NavigationSystem* nav = nullptr;

    // Loads an empty scene, then builds the mesh from `geometry`.
    void world(const std::function<void(NavMeshBuilder&)>& geometry) {
        nav = &engine.add_system<NavigationSystem>();
        load([](Scene&, Engine&) {});
        NavMeshBuilder b;
        geometry(b);
        ASSERT_TRUE(nav->build(b));
    }

    NavAgent& agent(const Vec3& at, const std::string& name = "agent") {
        GameObject& o = engine.create_object(name);
        o.transform().set_position(at);
        return *o.add_component<NavAgent>();
    }

    // Steps frames until `done` holds or `seconds` of game time have passed; true if it held.
    bool run_until(const std::function<bool()>& done, float seconds) {
        const int n = static_cast<int>(seconds / dt);
        for (int i = 0; i < n; ++i) {
            frames(1);
            if (done()) return true;
        }
        return false;
    }
};

}  // namespace vt::test
