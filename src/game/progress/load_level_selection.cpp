/*
 * Keeps one marker across scene loads through the surviving-copy helpers.
 */
#include "game/progress/load_level_selection.h"

#include "engine/reflect/component_registration.h"
#include "game/progress/surviving_copy.h"

namespace vt::game {

VT_COMPONENT(LoadLevelSelection, "LoadLevelSelection");

namespace {
// Shared by Instance and awake; code outside this file reaches the copy through Instance.
Ref<LoadLevelSelection> survivor;
}  // namespace

LoadLevelSelection* LoadLevelSelection::Instance() { return surviving_copy(survivor); }

void LoadLevelSelection::awake() { keep_first_copy(survivor, *this); }

}  // namespace vt::game
