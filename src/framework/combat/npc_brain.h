#pragma once
// The mind of a friendly or neutral NPC, as far as the weapons care: while it is enabled the NPC
// is alive to the world and its receivers take damage; a disabled brain (a scripted scene, a dead
// NPC) takes none, though a hit still shows its effects. It remembers the last blow, for whatever
// reacts to being attacked.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vt {

class NpcBrain : public Behaviour {
public:
    Vec3 lastAttackerPosition{0.f};
    float lastDamageTime = -1;  // game time of the last blow taken, -1 before any
    bool attackedByPlayer = false;

    // Notes a blow that reached one of its receivers.
    void NoteDamage(const Vec3& attackerPosition, bool isPlayer);

    BOOST_DESCRIBE_CLASS(NpcBrain, (), (lastAttackerPosition, lastDamageTime, attackedByPlayer), (), ())
};

}  // namespace vt
