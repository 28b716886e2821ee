/*
 * Takes blows off the hit points and, when they reach 0 or below, disables the brain, pushes the
 * struck body and raises onDie. TakeDamage demands an enabled brain first; ApplyDamage does not,
 * and works without any brain.
 */
#include "framework/combat/npc_health.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/reflect/component_registration.h"
#include "framework/combat/npc_brain.h"

namespace vt {

VT_COMPONENT(NpcHealth, "NpcHealth");

void NpcHealth::awake() { initialHitPoints = hitPoints; }

void NpcHealth::ApplyDamage(float damage, const Vec3& attackDir, const Vec3& attackerPos, Transform*, bool isPlayer,
                            bool, RigidBody* hitBody, float bodyForce) {
    if (dead || !finite_damage(damage)) return;
    NpcBrain* brain = get_component<NpcBrain>();
    if (brain) brain->NoteDamage(attackerPos, isPlayer);
    hitPoints -= damage;
    onDamage.invoke();
    if (hitPoints > 0) return;
    // Set before onDie is raised, so damage dealt by a listener of onDie is ignored.
    dead = true;
    if (brain) brain->set_enabled(false);
    if (hitBody && bodyForce > 0) hitBody->add_force(normalized(attackDir) * bodyForce, ForceMode::impulse);
    onDie.invoke();
}

void NpcHealth::TakeDamage(const DamageInfo& hit) {
    // Area damage and damage of other kits follow the same rule as a bullet: a live brain here.
    NpcBrain* brain = get_component<NpcBrain>();
    if (!brain || !brain->enabled()) return;
    // No body or force is passed, so a kill by this path pushes nothing.
    ApplyDamage(hit.amount, hit.direction, hit.attacker_position, hit.attacker ? &hit.attacker->transform() : nullptr,
                hit.by_player, hit.explosion, nullptr, 0);
}

}  // namespace vt
