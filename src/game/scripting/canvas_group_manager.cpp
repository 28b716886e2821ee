#include "game/scripting/canvas_group_manager.h"

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/canvas_group.h"

namespace vt::game {

VT_COMPONENT(CanvasGroupManager, "CanvasGroupManager");

CanvasGroup& CanvasGroupManager::group() {
    if (auto* g = get_component<CanvasGroup>()) return *g;
    return *game_object().add_component<CanvasGroup>();
}

void CanvasGroupManager::ActivateGroup() {
    CanvasGroup& g = group();
    g.set_alpha(1.f);
    g.interactable = true;
    g.blocks_raycasts = true;
}

void CanvasGroupManager::DeactiveGroup() {
    CanvasGroup& g = group();
    g.set_alpha(0.f);
    g.interactable = false;
    g.blocks_raycasts = false;
}

}  // namespace vt::game
