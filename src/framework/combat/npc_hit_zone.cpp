/*
 * Passes a hit on a body part to the NpcHealth beside its brain, scaled by the part's multiplier.
 * area_receiver() names that health directly, so neither multiplier nor bodyForce applies there.
 */
#include "framework/combat/npc_hit_zone.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/reflect/component_registration.h"
#include "framework/combat/npc_health.h"

namespace vt {

VT_COMPONENT(NpcHitZone, "NpcHitZone");

NpcHealth* NpcHitZone::health() const { return npcBrain ? npcBrain->get_component<NpcHealth>() : nullptr; }

void NpcHitZone::ApplyDamage(float damage, const Vec3& attackDir, const Vec3& attackerPos, Transform* attacker,
                             bool isPlayer, bool isExplosion) {
    if (!brain_enabled() || !finite_damage(damage)) return;
    NpcHealth* h = health();
    if (!h) return;
    RigidBody* body = game_object().get_component_in_parent<RigidBody>();
    // With a multiplier of 2, damage of 30 arrives as 60. The health checks the product again, so
    // a multiplier of 0 does nothing.
    h->ApplyDamage(damage * damageMultiplier, attackDir, attackerPos, attacker, isPlayer, isExplosion, body, bodyForce);
}

void NpcHitZone::TakeDamage(const DamageInfo& hit) {
    ApplyDamage(hit.amount, hit.direction, hit.attacker_position, hit.attacker ? &hit.attacker->transform() : nullptr,
                hit.by_player, hit.explosion);
}

Damageable& NpcHitZone::area_receiver() {
    // Falling back to the zone is harmless: its own ApplyDamage refuses the blow for the same
    // reasons.
    if (NpcHealth* h = health(); h && brain_enabled()) return *h;
    return *this;
}

}  // namespace vt
