/*
 * Turns a blow on one box into damage on the health that the enemy's boxes share. The damage
 * entries all end in hit(), which finds the health, scales the amount, applies it, alerts the
 * agent and, for reported blows, runs the player hook last. Pushes skip that path and go to the
 * health unscaled.
 */
#include "ai/ai_hit_box.h"

#include <cmath>

#include "ai/ai_base.h"
#include "ai/ai_health.h"
#include "ai/ai_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(AiHitBox, "AiHitBox");
VT_PROPERTIES(AiHitBox, (damageMultiplier, damage_multiplier, set_damage_multiplier));

void AiHitBox::set_damage_multiplier(float multiplier) {
    if (!std::isfinite(multiplier) || multiplier < 0.0f) {
        logf("enemy hit box: damage multiplier {} refused, it must be finite and not below 0", multiplier);
        return;
    }
    multiplier_ = multiplier;
}

AiHealth* AiHitBox::enemy_health() {
    if (!health) health = game_object().get_component_in_parent<AiHealth>();
    return health.get();
}

void AiHitBox::Damage(float amount) { hit(amount, Report::no, nullptr, 0.0f); }

void AiHitBox::DamageByPlayer(float amount) { hit(amount, Report::yes, nullptr, 0.0f); }

void AiHitBox::TakeDamage(const DamageInfo& hit) {
    if (hit.by_player) DamageByPlayer(hit.amount);
    else Damage(hit.amount);
}

// Boxes of one enemy answer with the same health, so an area's blow is not scaled by a box's
// multiplier.
Damageable& AiHitBox::area_receiver() {
    if (AiHealth* h = enemy_health()) return *h;
    return *this;
}

void AiHitBox::DamageWithForce(float amount, const Vec3& direction, float force) {
    hit(amount, Report::yes, &direction, force);
}

void AiHitBox::PushAt(const Vec3& point, const Vec3& push) {
    if (AiHealth* h = enemy_health()) h->Push(point, push);
}

void AiHitBox::hit(float amount, Report report, const Vec3* direction, float force) {
    AiHealth* h = enemy_health();
    // Read before the damage lands, so the killing blow itself still alerts and is reported.
    if (!h || h->dead()) return;
    // With a multiplier of 2.5, 20 becomes 50, and the hook is given 50 as well.
    const float scaled = amount * multiplier_;
    if (direction)
        h->DamageWithForce(scaled, *direction, force);
    else
        h->Damage(scaled);
    if (AiBase* agent = h->get_component<AiBase>()) agent->OnDamaged();
    if (report == Report::no) return;
    if (AiSystem& kit = ai(); kit.hooks.player_hit) kit.hooks.player_hit(*this, scaled);
}

}  // namespace vt
