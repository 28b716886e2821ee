/*
 * Resolves an index into a point, a view or both, then hands them to the player mover and the look
 * control. The lookups log their own failures and return null, so the public methods just stop on
 * null.
 */
#include "game/enemies/move_player_to.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/reflect/context_menu.h"
#include "framework/look_controller.h"

namespace vt::game {

VT_COMPONENT(MovePlayerTo, "MovePlayerTo");
VT_CONTEXT_MENU(MovePlayerTo);

const Transform* MovePlayerTo::location(int index) const {
    const Transform* t = index >= 0 && static_cast<std::size_t>(index) < TargetLocations.size()
                             ? TargetLocations[static_cast<std::size_t>(index)].get()
                             : nullptr;
    if (!t) logf("MovePlayerTo on '{}': no location {} (TargetLocations has {})", game_object().name(), index,
                 TargetLocations.size());
    return t;
}

// The pointer refers into TargetRotation itself, so it must not be kept across a change to that
// list.
const Vec2* MovePlayerTo::rotation(int index) const {
    if (index >= 0 && static_cast<std::size_t>(index) < TargetRotation.size())
        return &TargetRotation[static_cast<std::size_t>(index)];
    logf("MovePlayerTo on '{}': no view {} (TargetRotation has {})", game_object().name(), index, TargetRotation.size());
    return nullptr;
}

// The look control is taken from the mover's own object; an unset mover ends in the same log line
// as a missing control.
void MovePlayerTo::look(const Vec2& view) const {
    const PlayerMover* mover = PlayerScript.get();
    LookController* look = mover ? mover->get_component<LookController>() : nullptr;
    if (look) look->SetLook(view.x, view.y);
    else logf("MovePlayerTo on '{}': no look control beside the player mover", game_object().name());
}

void MovePlayerTo::MoveToTransform(int index) {
    PlayerMover* mover = PlayerScript.get();
    const Transform* to = location(index);
    if (!mover || !to) return;
    mover->MovePlayer(to->position(), 0.f, 0.f);
}

// Both lookups run before the check, so nothing moves unless point and view exist. With three
// locations and two rotations, index 2 logs the missing view and the player stays.
void MovePlayerTo::MoveToTransformWithLook(int index) {
    PlayerMover* mover = PlayerScript.get();
    const Transform* to = location(index);
    const Vec2* view = rotation(index);
    if (!mover || !to || !view) return;
    mover->MovePlayer(to->position(), view->x, view->y);
    look(*view);
}

void MovePlayerTo::LookAt(int index) {
    if (const Vec2* view = rotation(index)) look(*view);
}

}  // namespace vt::game
