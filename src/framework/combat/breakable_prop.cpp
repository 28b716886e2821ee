/*
 * Counts hit points down and swaps the prop for its pieces. Break can also be called directly, and
 * nothing here resets `broken`, so a prop breaks once. Hiding comes last, after the effect and the
 * event.
 */
#include "framework/combat/breakable_prop.h"

#include <vector>

#include "engine/physics/rigid_body.h"
#include "engine/reflect/component_registration.h"
#include "framework/combat/object_pool.h"

namespace vt {

VT_COMPONENT(BreakableProp, "BreakableProp");

void BreakableProp::ApplyDamage(float damageAmt) {
    if (broken || !finite_damage(damageAmt)) return;
    hitPoints -= damageAmt;
    if (hitPoints <= 0) Break();
}

void BreakableProp::Break() {
    if (broken) return;
    broken = true;
    const Vec3 centre = transform().position();
    if (GameObject* pieces = brokenObject.get()) {
        // The pieces leave the prop before it is hidden; left as its child they would vanish with
        // it.
        pieces->transform().set_parent(nullptr, true);
        pieces->set_active(true);
        std::vector<RigidBody*> bodies;
        pieces->get_components_in_children(bodies);
        for (RigidBody* b : bodies) {
            // A piece straight to the side goes from (1, 0, 0) to (1, 0.5, 0), about 27 degrees
            // upwards. Normalizing again keeps the impulse at breakForce.
            const Vec3 out = normalized(b->transform().position() - centre) + Vec3(0.f, 0.5f, 0.f);
            b->add_force(normalized(out) * breakForce, ForceMode::impulse);
        }
    }
    if (breakEffectPoolIndex >= 0)
        if (ObjectPool* pool = ObjectPool::Instance())
            pool->SpawnPooledObj(breakEffectPoolIndex, centre, transform().rotation());
    onBreak.invoke();
    if (hideWhenBroken) game_object().set_active(false);
}

}  // namespace vt
