#pragma once
// A box of an enemy's body (head, torso, limbs) that shots strike: a collider on layer 0 tagged
// "Flesh", child of the enemy. It scales the damage by its multiplier (head above torso above
// limbs) and passes it to its enemy's health (`health`, or the first AiHealth among its parents).
//
// Three entries:
//   Damage(amount)                       plain damage: no report;
//   DamageByPlayer(amount)               damage dealt by the player: reported;
//   DamageWithForce(amount, dir, force)  the same with a push (for a ragdoll death): reported.
// A reported hit, after the damage reached the health, runs the kit's player-hit hook with the box
// (`isHeadBox` marks a head) and the scaled damage. Every hit alerts the enemy and turns it towards
// the player. Hits on an enemy that was already dead do nothing and are not reported.
//
// A multiplier that is not finite or below zero is refused (a log line; in a scene file, a
// problem at that field).
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "framework/combat/damage.h"

namespace vt {

class AiHealth;

class AiHitBox : public Behaviour, public Damageable {
public:
    // --- designer fields (damageMultiplier is a property) -----------------------------------------
    bool isHeadBox = false;
    Ref<AiHealth> health;

    float damage_multiplier() const { return multiplier_; }
    void set_damage_multiplier(float multiplier);

    // --- damage entries ------------------------------------------------------------------------
    void Damage(float amount);
    void DamageByPlayer(float amount);
    void DamageWithForce(float amount, const Vec3& direction, float force);
    // The push of a shot (its direction × its force) at the point it struck this box, given before
    // its damage: its enemy's death falls with it, a fallen body is pushed by it (AiHealth::Push).
    void PushAt(const Vec3& point, const Vec3& push);

    // Its enemy's health (looked up once among the parents when `health` is empty).
    AiHealth* enemy_health();

    // A blow from the world: the player's arrows are reported like its shots; an area's blow goes
    // to the enemy's health once, whichever of its boxes it reaches.
    void TakeDamage(const DamageInfo& hit) override;
    Damageable& area_receiver() override;

    BOOST_DESCRIBE_CLASS(AiHitBox, (), (isHeadBox, health, Damage, DamageByPlayer), (), ())

private:
    enum class Report { no, yes };
    void hit(float amount, Report report, const Vec3* direction, float force);

    float multiplier_ = 1.0f;
};

}  // namespace vt
