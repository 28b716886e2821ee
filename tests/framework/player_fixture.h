#pragma once
// A small level with the player prefab in it: a floor, a wall ahead, a step to the right, a low
// ceiling to the left and a raised platform behind, stepped with scripted input.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"
#include "framework/input_state.h"
#include "framework/inventory_weapon.h"
#include "framework/look_controller.h"
#include "framework/player_agent.h"
#include "framework/player_camera.h"
#include "framework/player_mover.h"
#include "framework/player_walker.h"
#include "framework/weapon_inventory.h"
#include "support/engine_fixture.h"

namespace vt::test {

// A weapon that only records the framework's calls.
class StandInWeapon : public InventoryWeapon {
public:
    int initialized = 0;
    int cancelled = 0;
    // Holds the inventory's flag as it was during the latest set-up, not as it is now.
    bool saw_switching = false;
    // Filled in by add_weapon; while it is null, saw_switching stays false.
    WeaponInventory* inventory = nullptr;
    void InitializeWeapon() override {
        ++initialized;
        saw_switching = inventory && inventory->switching;
    }
    bool CheckForReload() override { return false; }
    void CancelWeaponPull(bool) override { ++cancelled; }
};

// The tests count on the faces of these boxes: floor top at y = 0, near side of the wall at z =
// 5.5 - 0.5 = 5, step top at 0.3, underside of the ceiling at 1.5 - 0.1 = 1.4 and platform top at
// 2.
inline constexpr const char* kLevel = R"({"name": "Level", "objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [60, 1, 60]}}]},
  {"name": "Wall", "position": [0, 2, 5.5], "components": [{"type": "BoxCollider", "fields": {"size": [60, 4, 1]}}]},
  {"name": "Step", "position": [6, 0.15, 0], "components": [{"type": "BoxCollider", "fields": {"size": [4, 0.3, 4]}}]},
  {"name": "Low Ceiling", "position": [-6, 1.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [4, 0.2, 4]}}]},
  {"name": "Platform", "position": [0, 1, -12], "components": [{"type": "BoxCollider", "fields": {"size": [4, 2, 4]}}]},
  {"prefab": "player/Player", "position": [0, 0.02, 0]}
]})";

class PlayerTest : public EngineTest {
protected:
    std::shared_ptr<ContentLibrary> lib = std::make_shared<ContentLibrary>(find_content_dir());
    ScriptedInput* keys = nullptr;
    PlayerAgent* body = nullptr;
    PlayerWalker* walker = nullptr;
    LookController* look = nullptr;
    InputState* input = nullptr;
    PlayerMover* mover = nullptr;
    PlayerCamera* camera = nullptr;
    WeaponInventory* inventory = nullptr;

    void SetUp() override { load_level(); }

    // May be called again within a test to start over. It refreshes every pointer below, but
    // weapons and components a test kept from the earlier level are not carried over.
    void load_level() {
        Problems p;
        auto staged = lib->stage_scene_text(kLevel, "level.json", p);
        ASSERT_TRUE(staged) << p.front().text();
        load([staged](Scene&, Engine& e) { staged->build(e); });
        keys = &InputSystem::ensure(engine).use_scripted_source();
        body = engine.find_object_of_type<PlayerAgent>();
        ASSERT_NE(body, nullptr);
        walker = body->walker.get();
        look = body->look.get();
        input = body->input.get();
        camera = body->playerCamera.get();
        inventory = body->inventory.get();
        mover = body->game_object().get_component<PlayerMover>();
        // The pointers come from the agent's own links, so a prefab with a broken link stops here
        // and not at a null pointer inside a test.
        ASSERT_TRUE(walker && look && input && camera && inventory && mover);
    }

    // A stand-in weapon object under the weapon holder, listed in the inventory.
    StandInWeapon& add_weapon(int slot) {
        GameObject& o = engine.create_object("Weapon " + std::to_string(slot), &inventory->transform());
        auto* w = o.add_component<StandInWeapon>();
        w->weaponNumber = slot;
        w->inventory = inventory;
        // Creating the object is not enough: the inventory finds its weapons through this list.
        inventory->weaponOrder.push_back(&o);
        return *w;
    }

    Vec3 position() const { return body->transform().position(); }
    // No frame runs after the release, so a test can still read the walker as the last held frame
    // left it, for example sprintActive.
    void hold_for(KeyCode k, int n) {
        keys->hold_key(k);
        frames(n);
        keys->release_key(k);
    }
};

}  // namespace vt::test
