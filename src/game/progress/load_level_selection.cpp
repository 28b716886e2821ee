#include "game/progress/load_level_selection.h"

#include "engine/core/engine.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(LoadLevelSelection, "LoadLevelSelection");

void LoadLevelSelection::awake() { engine().dont_destroy_on_load(game_object()); }

}  // namespace vt::game
