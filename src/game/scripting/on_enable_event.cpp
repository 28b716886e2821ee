/*
 * Passes the enable and disable callbacks straight on to the two event lists. AfterEffect only
 * schedules UnActive; when that switches off an active object, on_disable follows and Disable is
 * raised.
 */
#include "game/scripting/on_enable_event.h"

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"

namespace vt::game::ZU {

VT_COMPONENT(OnEnableEvent, "OnEnableEvent");
ZU_EDITOR_ATTRIBUTES(OnEnableEvent);

// Registers UnActive during static initialisation; the comma expression only supplies the bool.
const bool OnEnableEvent::operations_registered_ = (register_operation<&OnEnableEvent::UnActive>("UnActive"), true);

const ZU_EditorAttributes& OnEnableEvent::EditorAttributes() {
    static const ZU_EditorAttributes table{
        {ZU_ClassHeaderAttribute("Enable Disable Event",
                                 "Raises Enable whenever this object is switched on and Disable whenever it is "
                                 "switched off.")},
        {}};
    return table;
}

void OnEnableEvent::on_enable() { Enable.invoke(); }

void OnEnableEvent::on_disable() { Disable.invoke(); }

// The name must match the registered one exactly.
void OnEnableEvent::AfterEffect(float time) { invoke("UnActive", time); }

void OnEnableEvent::UnActive() { game_object().set_active(false); }

}  // namespace vt::game::ZU
