/*
 * Explodes once, set off by damage, an intruder in its trigger or a direct call. These paths
 * differ in who gets the credit and meet in go_off. There are no hit points: one valid blow is
 * enough.
 */
#include "framework/combat/land_mine.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/reflect/component_registration.h"
#include "framework/player_agent.h"

namespace vt {

VT_COMPONENT(LandMine, "LandMine");

// Credits the player, while TakeDamage passes on what the blow says.
void LandMine::ApplyDamage(float damageAmt) {
    if (finite_damage(damageAmt)) go_off(true);
}

void LandMine::TakeDamage(const DamageInfo& hit) {
    if (finite_damage(hit.amount)) go_off(hit.by_player);
}

void LandMine::Detonate() { go_off(false); }

bool LandMine::sets_off(const GameObject& intruder) const {
    if (intruder.get_component_in_parent<PlayerAgent>()) return true;
    // Ancestors count too, so a wheel's collider sets the mine off when its vehicle's root carries
    // a listed component.
    for (const Transform* t = &intruder.transform(); t; t = t->parent())
        for (const std::string& type : triggerTypes)
            if (t->game_object().get_component(type)) return true;
    auto tagged = [&](const GameObject& g) {
        return std::find(triggerTags.begin(), triggerTags.end(), g.tag()) != triggerTags.end();
    };
    // Tags are checked on the intruder and its root, not on objects between them.
    return tagged(intruder) || tagged(intruder.transform().root().game_object());
}

void LandMine::on_trigger_enter(Collider& other) {
    if (sets_off(other.game_object())) go_off(false);
}

void LandMine::go_off(bool by_player) {
    if (exploded) return;
    // Set before the blast, which may set off a neighbour whose own blast reaches back here.
    exploded = true;
    combat::explode(*this, transform().position(), &game_object(), by_player);
    onExplode.invoke();
    game_object().set_active(false);
}

}  // namespace vt
