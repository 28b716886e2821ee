/*
 * Wears down hit points and sets off one blast when they run out. Both damage entries meet in
 * take, which notes who dealt the last blow; the blast passes that on, so a chain the player
 * starts stays the player's. A direct Explode uses the stored flag, false by default.
 */
#include "framework/combat/explosive_prop.h"

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(ExplosiveProp, "ExplosiveProp");

void ExplosiveProp::ApplyDamage(float damageAmt) { take(damageAmt, true); }

void ExplosiveProp::TakeDamage(const DamageInfo& hit) { take(hit.amount, hit.by_player); }

void ExplosiveProp::take(float amount, bool by_player) {
    if (exploded || !finite_damage(amount)) return;
    hitPoints -= amount;
    if (hitPoints > 0) return;
    by_player_ = by_player;
    Explode();
}

void ExplosiveProp::Explode() {
    if (exploded) return;
    exploded = true;  // before the blast: the blast reaches this prop's neighbours, never itself
    combat::explode(*this, transform().position(), &game_object(), by_player_);
    onExplode.invoke();
    if (hideWhenExploded) game_object().set_active(false);
}

}  // namespace vt
