/*
 * Filters the physics engine's enter and exit callbacks and passes the accepted ones on as
 * designer events. Both handlers work on one remembered collider, which the delayed call made by
 * name through Func also reads.
 */
#include "game/scripting/zu_simple_trigger.h"


#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/reflect/component_registration.h"
#include "game/scripting/contact_filter.h"

namespace vt::game::ZU {

VT_COMPONENT(ZU_SimpleTrigger, "ZU_SimpleTrigger");
ZU_EDITOR_ATTRIBUTES(ZU_SimpleTrigger);

// Runs the registration during static initialization; the comma expression only supplies the
// constant's value. The name must match the one passed to invoke().
const bool ZU_SimpleTrigger::operations_registered_ = (register_operation<&ZU_SimpleTrigger::Func>("Func"), true);

const ZU_EditorAttributes& ZU_SimpleTrigger::EditorAttributes() {
    static const ZU_EditorAttributes table{
        {ZU_ClassHeaderAttribute("SimpleTrigger",
                                 "Raises its events when a tagged object on one of the layers enters or leaves "
                                 "the box volume.")},
        {}};
    return table;
}

void ZU_SimpleTrigger::awake() {
    if (!get_component<BoxCollider>()) game_object().add_component<BoxCollider>();
}

void ZU_SimpleTrigger::start() {
    inCollision = false;
    if (auto* box = get_component<BoxCollider>()) box->set_trigger(true);
}

void ZU_SimpleTrigger::on_trigger_enter(Collider& c) {
    if (useFilter && (!passes_tag_and_layer(c.game_object(), tagsToDetect, layerToDetect) || other)) return;
    other = &c;
    inCollision = true;
    onTriggerEnter.invoke(&c);
}

void ZU_SimpleTrigger::on_trigger_exit(Collider& c) {
    if (useFilter) {
        if (!passes_tag_and_layer(c.game_object(), tagsToDetect, layerToDetect)) return;
        // Objects are compared, not colliders, so the exit may come from another collider of the
        // remembered object.
        if (Collider* remembered = other.get(); remembered && &remembered->game_object() != &c.game_object()) return;
    }
    inCollision = false;
    onTriggerExit.invoke(&c);
    // Cleared after the event, so that a listener reading `other` still finds the remembered
    // collider.
    other = nullptr;
}

void ZU_SimpleTrigger::TriggerEventWithoutCollider() { invoke("Func", 0.5f); }

// The memory is read when the delay ends: an object that leaves within the half second is no
// longer passed.
void ZU_SimpleTrigger::Func() { onTriggerEnter.invoke(other.get()); }

}  // namespace vt::game::ZU
