/*
 * Places its object at the position of a chosen entry in Targets, leaving rotation untouched.
 */
#include "game/enemies/manual_path_setter.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/reflect/context_menu.h"

namespace vt::game {

VT_COMPONENT(ManualPathSetter, "ManualPathSetter");
VT_CONTEXT_MENU(ManualPathSetter);

void ManualPathSetter::SetNewPath(int index) {
    // A bad index and an empty reference both become null: with three targets, 3 or -1 only logs
    // and the object stays put.
    const Transform* target =
        index >= 0 && static_cast<std::size_t>(index) < Targets.size() ? Targets[static_cast<std::size_t>(index)].get()
                                                                       : nullptr;
    if (!target) {
        logf("ManualPathSetter on '{}': no target {} (Targets has {})", game_object().name(), index, Targets.size());
        return;
    }
    transform().set_position(target->position());
}

}  // namespace vt::game
