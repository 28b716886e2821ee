#include "framework/player_agent.h"

#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(PlayerAgent, "PlayerAgent");

void PlayerAgent::ApplyDamage(float damage) {
    if (invulnerable) return;
    if (damage_rule_ && !damage_rule_(*this, damage)) return;
    hitPoints -= damage;
}

}  // namespace vt
