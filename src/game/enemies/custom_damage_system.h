#pragma once
// Hit points for a scripted target (a crate to shoot open, a vehicle part): the weapon's hits and
// the player's arrows damage it directly, and the hit that takes the points to 0 or below raises
// onDie, once. Later hits are ignored. A negative damage heals, as any subtraction does.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/reflect/scene_event.h"

namespace vt::game {

class CustomDamageSystem : public Behaviour {
public:
    SceneEvent onDie;
    float hitPoints = 100.f;  // Number of hitpoints for this character or body part.
    float initialHitPoints = 0.f;

    void ApplyDamage(float damage);

    void on_enable() override;

    BOOST_DESCRIBE_CLASS(CustomDamageSystem, (), (onDie, hitPoints, initialHitPoints, ApplyDamage), (), ())
};

}  // namespace vt::game
