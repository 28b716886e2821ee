#pragma once
// A prop that breaks: crates, bottles, panes. Its hit points fall with every blow; the blow that
// takes them to 0 or below breaks it once: its pieces (an inactive child holding the broken
// parts with their bodies) are set free and scattered, the pooled break effect plays its particles
// and sound at the prop, `onBreak` is raised, and the whole prop is hidden.
#include <cstdint>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/reflect/scene_event.h"
#include "framework/combat/damage.h"

namespace vt {

class BreakableProp : public Behaviour, public Damageable {
public:
    float hitPoints = 50;
    Ref<GameObject> brokenObject;  // the pieces; none: the prop only hides
    float breakForce = 3;          // impulse that scatters each piece
    std::int32_t breakEffectPoolIndex = -1;
    bool hideWhenBroken = true;
    bool broken = false;
    SceneEvent onBreak;

    // Ignored when broken or the damage is not finite or not positive.
    void ApplyDamage(float damageAmt);
    void Break();

    void TakeDamage(const DamageInfo& hit) override { ApplyDamage(hit.amount); }

    BOOST_DESCRIBE_CLASS(BreakableProp, (),
                         (hitPoints, brokenObject, breakForce, breakEffectPoolIndex, hideWhenBroken, broken, onBreak,
                          ApplyDamage, Break),
                         (), ())
};

}  // namespace vt
