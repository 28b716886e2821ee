#include "game/weapons/color_crosshair_by_target.h"

#include "ai/ai_base.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/reflect/component_registration.h"
#include "game/weapons/view_ray.h"
#include "game/weapons/weapon_behavior.h"

namespace vt::game {

VT_COMPONENT(ColorCrosshairByTarget, "ColorCrosshairByTarget");

namespace {

bool alive(const AiBase* agent) { return agent && !agent->dead(); }

// A living agent on this node or any active node below it, searched without building a list.
bool agent_at_or_below(const Transform& node) {
    const GameObject& object = node.game_object();
    if (!object.active_in_hierarchy()) return false;
    if (alive(object.get_component<AiBase>())) return true;
    for (const Transform* child : node.children())
        if (child && agent_at_or_below(*child)) return true;
    return false;
}

// A dead agent's body stays a while after its death; it draws no fire.
bool enemy_agent_near(const GameObject& struck) {
    if (agent_at_or_below(struck.transform())) return true;
    return alive(struck.get_component_in_parent<AiBase>());
}

}  // namespace

void ColorCrosshairByTarget::awake() { setting_on_ = auto_fire_setting_on(); }

void ColorCrosshairByTarget::start() { ray_.link(*this); }

void ColorCrosshairByTarget::late_update() {
    if (!setting_on_) return;
    const GameObject* struck = ray_.cast(*this, unarmedCrosshairRange, unarmedCrosshairMask);
    if (!struck || !enemy_agent_near(*struck)) return;
    if (WeaponBehavior* weapon = ray_.weapon()) weapon->Fire();
}

}  // namespace vt::game
