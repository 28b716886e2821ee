/*
 * Both operations fetch the group through group() and overwrite opacity, interaction and pointer
 * blocking together, so a repeated call changes nothing more.
 */
#include "game/scripting/canvas_group_manager.h"

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/ui_group.h"

namespace vt::game {

VT_COMPONENT(CanvasGroupManager, "CanvasGroupManager");

// Looked up on each call and not kept, so no pointer here can go stale.
UiGroup& CanvasGroupManager::group() {
    if (auto* g = get_component<UiGroup>()) return *g;
    return *game_object().add_component<UiGroup>();
}

void CanvasGroupManager::ActivateGroup() {
    UiGroup& g = group();
    g.set_alpha(1.f);
    g.interactable = true;
    g.blocks_raycasts = true;
}

void CanvasGroupManager::DeactiveGroup() {
    UiGroup& g = group();
    g.set_alpha(0.f);
    g.interactable = false;
    g.blocks_raycasts = false;
}

}  // namespace vt::game
