#pragma once
// A prop that explodes when destroyed: barrels, gas cans. Its hit points fall with every blow; the
// blow that takes them to 0 or below sets off one blast (see explosion.h) at the prop, raises
// `onExplode` and hides the prop. Blasts of neighbours reach it like any other damage, so props
// set each other off.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/reflect/scene_event.h"
#include "framework/combat/damage.h"
#include "framework/combat/explosion.h"

namespace vt {

class ExplosiveProp : public Behaviour, public Damageable, public ExplosionFields {
public:
    float hitPoints = 30;
    bool hideWhenExploded = true;
    bool exploded = false;
    SceneEvent onExplode;

    // A blow dealt by the player's weapon. Ignored once exploded or when not finite or positive.
    void ApplyDamage(float damageAmt);
    void Explode();

    void TakeDamage(const DamageInfo& hit) override;

    BOOST_DESCRIBE_CLASS(ExplosiveProp, (ExplosionFields),
                         (hitPoints, hideWhenExploded, exploded, onExplode, ApplyDamage, Explode), (), ())

private:
    void take(float amount, bool by_player);
    bool by_player_ = false;
};

}  // namespace vt
