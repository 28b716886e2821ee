/*
 * Both callbacks run the same check, which changes the object's active state before raising the
 * event, so listeners see the new state.
 */
#include "game/scripting/progress_key_check.h"

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"

namespace vt::game::ZU {

VT_COMPONENT(ProgressKeyCheck, "ProgressKeyCheck");

void ProgressKeyCheck::awake() { check(); }

void ProgressKeyCheck::on_enable() { check(); }

void ProgressKeyCheck::check() {
    if (store().has_key(Key)) {
        // With ShouldDeactivate clear the object is left as it is.
        if (ShouldDeactivate) game_object().set_active(false);
        KeyExist.invoke();
    } else {
        game_object().set_active(true);
        KeyNotExist.invoke();
    }
}

}  // namespace vt::game::ZU
