/*
 * Adds up damage until the body is let go. Fall can also be called directly, and `fallen` makes
 * either way work once.
 */
#include "framework/combat/falling_prop.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(FallingProp, "FallingProp");

void FallingProp::ApplyDamage(float damageAmt) {
    if (fallen || !finite_damage(damageAmt)) return;
    damageTaken += damageAmt;
    // Blows of 10 and 15 release a prop with a fallDamage of 25.
    if (damageTaken >= fallDamage) Fall();
}

void FallingProp::Fall() {
    if (fallen) return;
    fallen = true;
    if (auto* body = get_component<RigidBody>()) {
        body->set_kinematic(false);
        body->set_use_gravity(true);
        // A body at rest may be asleep, and could hang in place until something touched it.
        body->wake_up();
    } else {
        logf("FallingProp '{}' has no rigid body to let fall", game_object().name());
    }
    onFall.invoke();
}

}  // namespace vt
