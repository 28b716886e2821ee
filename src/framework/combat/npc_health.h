#pragma once
// The hit points of a friendly or neutral NPC. Damage from any of its hit zones, a bullet, an
// arrow or an explosion ends here; the blow that takes the points to 0 or below kills it once:
// the brain on the same object is disabled (a dead NPC takes no more damage), the struck body
// part gets its push, and `onDie` is raised.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/scene_event.h"
#include "framework/combat/damage.h"

namespace vt {

class RigidBody;
class Transform;

class NpcHealth : public Behaviour, public Damageable {
public:
    float hitPoints = 100;
    float initialHitPoints = 100;  // copied from hitPoints when the component is created
    bool dead = false;
    SceneEvent onDamage;
    SceneEvent onDie;

    // One blow. `hitBody` (may be null) is pushed along attackDir by bodyForce when the blow
    // kills. Ignored when dead or the damage is not finite or not positive.
    void ApplyDamage(float damage, const Vec3& attackDir, const Vec3& attackerPos, Transform* attacker, bool isPlayer,
                     bool isExplosion, RigidBody* hitBody, float bodyForce);

    void TakeDamage(const DamageInfo& hit) override;

    void awake() override;

    BOOST_DESCRIBE_CLASS(NpcHealth, (), (hitPoints, initialHitPoints, dead, onDamage, onDie), (), ())
};

}  // namespace vt
