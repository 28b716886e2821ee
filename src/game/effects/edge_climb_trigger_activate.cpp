/*
 * Enables the referenced box on entry without looking at which collider arrived; an unset
 * reference is skipped.
 */
#include "game/effects/edge_climb_trigger_activate.h"

#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(EdgeClimbTriggerActivate, "EdgeClimbTriggerActivate");

void EdgeClimbTriggerActivate::on_trigger_enter(Collider&) {
    if (BoxCollider* box = triggerToActivate.get()) box->set_enabled(true);
}

}  // namespace vt::game
