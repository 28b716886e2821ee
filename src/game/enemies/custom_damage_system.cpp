/*
 * Connects the combat kit to scripted targets: a hook installed during static initialization looks
 * for this component on the struck object and hands the damage to ApplyDamage.
 */
#include "game/enemies/custom_damage_system.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "framework/combat/damage.h"

namespace vt::game {

VT_COMPONENT(CustomDamageSystem, "CustomDamageSystem");

namespace {

// Arrows and explosions of the combat kit ask the game about scripted targets first.
const bool scripted_targets_hooked = [] {
    combat::set_scripted_damage([](GameObject& struck, float damage) {
        CustomDamageSystem* target = struck.get_component<CustomDamageSystem>();
        if (!target) return false;
        target->ApplyDamage(damage);
        return true;
    });
    return true;
}();

}  // namespace

// Enabling a damaged target again records its reduced points.
void CustomDamageSystem::on_enable() { initialHitPoints = hitPoints; }

void CustomDamageSystem::ApplyDamage(float damage) {
    // A NaN would fail the comparisons below and fall through to the death branch.
    if (!std::isfinite(damage)) {
        logf("'{}': CustomDamageSystem refused a damage of {}", game_object().name(), damage);
        return;
    }
    if (hitPoints <= 0) return;
    // From 30 points, a hit of 10 leaves 20; a hit of 30 or 45 falls through.
    if (hitPoints - damage > 0) {
        hitPoints -= damage;
        return;
    }
    // Zeroed before the event, so damage dealt by a listener stops at the check above.
    hitPoints = 0;
    onDie.invoke();
}

}  // namespace vt::game
