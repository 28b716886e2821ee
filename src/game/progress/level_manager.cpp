/*
 * Switches on at most one content group at creation, picked from a fixed table by the stored level
 * and the active scene's build index.
 */
#include "game/progress/level_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(LevelManager, "LevelManager");

namespace {

struct LevelContent {
    int level;
    int scene;
    int group;
};

// Each level has one row, which lets awake stop at the first match. Level 4 in scene 4 switches on
// Levels[1]; level 4 in scene 3 switches on nothing.
constexpr LevelContent kContent[] = {{2, 3, 0}, {3, 4, 0}, {4, 4, 1}, {5, 2, 2}, {6, 2, 1}};

}  // namespace

void LevelManager::awake() {
    const int level = store().get_int(keys::CurrentLevel, 0);
    const int scene = engine().active_scene_index();
    for (const LevelContent& row : kContent) {
        if (row.level != level) continue;
        if (row.scene != scene) return;
        // Levels is filled by the scene, so it may be shorter than the table expects.
        if (row.group >= static_cast<int>(Levels.size())) {
            logf("'{}': level {} needs content group {} and Levels has {}", game_object().name(), level, row.group,
                 Levels.size());
            return;
        }
        if (GameObject* group = Levels[static_cast<std::size_t>(row.group)].get()) group->set_active(true);
        return;
    }
}

}  // namespace vt::game
