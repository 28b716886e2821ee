#include "framework/player_agent.h"

#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(PlayerAgent, "PlayerAgent");

PlayerAgent::DamageRule& PlayerAgent::every_body_rule() {
    static DamageRule rule;
    return rule;
}

void PlayerAgent::ApplyDamage(float damage) {
    if (invulnerable) return;
    const DamageRule& rule = damage_rule_ ? damage_rule_ : every_body_rule();
    if (rule && !rule(*this, damage)) return;
    hitPoints -= damage;
}

}  // namespace vt
