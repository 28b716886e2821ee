#pragma once
// A prop held in place until it is hit: a sign on a chain, a pot on a ledge. It rests as a
// kinematic body; once the damage it has taken reaches `fallDamage` (any blow when 0) its body
// turns dynamic under gravity, so the shot's push and everything after move it, and `onFall` is
// raised once.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/reflect/scene_event.h"
#include "framework/combat/damage.h"

namespace vt {

class FallingProp : public Behaviour, public Damageable {
public:
    float fallDamage = 0;
    float damageTaken = 0;
    bool fallen = false;
    SceneEvent onFall;

    // Ignored once fallen or when the damage is not finite or not positive.
    void ApplyDamage(float damageAmt);
    // Turns the body dynamic now. Without a rigid body on the object: a log line.
    void Fall();

    void TakeDamage(const DamageInfo& hit) override { ApplyDamage(hit.amount); }

    BOOST_DESCRIBE_CLASS(FallingProp, (), (fallDamage, damageTaken, fallen, onFall, ApplyDamage, Fall), (), ())
};

}  // namespace vt
