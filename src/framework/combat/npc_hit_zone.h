#pragma once
// One body part of a friendly or neutral NPC (head, torso, limb) on its own collider: it scales a
// blow by its multiplier and hands it to the NPC's health, found on the object of the brain it
// belongs to. It takes nothing while that brain is disabled or missing. An explosion hurts the NPC
// once, through its health, however many parts it reaches.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "framework/combat/damage.h"
#include "framework/combat/npc_brain.h"

namespace vt {

class Transform;
class NpcHealth;

class NpcHitZone : public Behaviour, public Damageable {
public:
    Ref<NpcBrain> npcBrain;
    float damageMultiplier = 1;
    float bodyForce = 0;  // push given to this part's body by a killing blow

    void ApplyDamage(float damage, const Vec3& attackDir, const Vec3& attackerPos, Transform* attacker, bool isPlayer,
                     bool isExplosion);

    // The health on the brain's object, or nullptr.
    NpcHealth* health() const;
    bool brain_enabled() const { return npcBrain && npcBrain->enabled(); }

    void TakeDamage(const DamageInfo& hit) override;
    Damageable& area_receiver() override;

    BOOST_DESCRIBE_CLASS(NpcHitZone, (), (npcBrain, damageMultiplier, bodyForce), (), ())
};

}  // namespace vt
