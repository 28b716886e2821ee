#pragma once
// A mine: a trigger volume that explodes (see explosion.h) when the player or an enemy steps into
// it, or when any damage reaches it. It explodes once, raises `onExplode` and hides. What counts
// as an enemy is named in data, so the mine knows no enemy kit: an object that has, on itself or a
// parent, a component of one of `triggerTypes` (the enemy agent's type by default), or whose own or
// root's tag is one of `triggerTags`. The trigger volume needs a rigid body (kinematic is fine) on
// the mine or the character mover on whoever enters.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/reflect/scene_event.h"
#include "framework/combat/damage.h"
#include "framework/combat/explosion.h"

namespace vt {

class LandMine : public Behaviour, public Damageable, public ExplosionFields {
public:
    std::vector<std::string> triggerTypes{"AiBase"};
    std::vector<std::string> triggerTags;
    bool exploded = false;
    SceneEvent onExplode;

    // Any finite positive damage sets the mine off (as the player's doing).
    void ApplyDamage(float damageAmt);
    void Detonate();

    void TakeDamage(const DamageInfo& hit) override;
    void on_trigger_enter(Collider& other) override;

    BOOST_DESCRIBE_CLASS(LandMine, (ExplosionFields),
                         (triggerTypes, triggerTags, exploded, onExplode, ApplyDamage, Detonate), (), ())

private:
    bool sets_off(const GameObject& intruder) const;
    void go_off(bool by_player);
};

}  // namespace vt
