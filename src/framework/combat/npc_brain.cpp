/*
 * Overwrites the position and time of the last blow, while attackedByPlayer stays true once a
 * player blow sets it.
 */
#include "framework/combat/npc_brain.h"

#include "engine/core/engine.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(NpcBrain, "NpcBrain");

void NpcBrain::NoteDamage(const Vec3& attackerPosition, bool isPlayer) {
    lastAttackerPosition = attackerPosition;
    lastDamageTime = time().time();
    attackedByPlayer = attackedByPlayer || isPlayer;
}

}  // namespace vt
