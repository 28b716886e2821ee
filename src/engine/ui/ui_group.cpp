/*
 * Combines nested groups' opacity and input switches, either one step down from a known state or
 * by walking up from a node.
 */
#include "engine/ui/ui_group.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(UiGroup, "UiGroup");
VT_PROPERTIES(UiGroup, (alpha, alpha, set_alpha));

void UiGroup::set_alpha(float alpha) { alpha_ = std::isnan(alpha) ? 0.f : clamp01(alpha); }

// Does not check that the group is enabled, unlike group_state_of, so that is left to the caller.
// Alpha 0.5 under 0.5 gives 0.25.
GroupState GroupState::with(const UiGroup& g) const {
    if (g.ignore_parent_groups) return {g.alpha(), g.interactable, g.blocks_raycasts};
    return {alpha * g.alpha(), interactable && g.interactable, blocks_raycasts && g.blocks_raycasts};
}

GroupState group_state_of(const Transform& node) {
    // Collected bottom-up, so a group that ignores its parents ends the walk.
    GroupState state;
    for (const Transform* t = &node; t; t = t->parent()) {
        for (const auto& c : t->game_object().components()) {
            const auto* g = dynamic_cast<const UiGroup*>(c.get());
            if (!g || !g->is_active_and_enabled()) continue;
            state.alpha *= g->alpha();
            state.interactable = state.interactable && g->interactable;
            state.blocks_raycasts = state.blocks_raycasts && g->blocks_raycasts;
            // This group is already counted; its ancestors and any later components on the same
            // object are left out.
            if (g->ignore_parent_groups) return state;
        }
    }
    return state;
}

}  // namespace vt
