/*
 * Gives the player's position, rotation and axes in the world from one transform, which anchor()
 * picks afresh at each call and which is never null.
 */
#include "framework/player_avatar.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(PlayerAvatar, "PlayerAvatar");

const Transform* PlayerAvatar::anchor() const {
    if (player) return &player->transform();
    if (const Transform* p = transform().parent()) return p;
    return &transform();
}

Vec3 PlayerAvatar::position() const { return anchor()->position(); }
Quat PlayerAvatar::rotation() const { return anchor()->rotation(); }
// The three directions are the anchor's own axes, so they turn and tilt with it.
Vec3 PlayerAvatar::forward() const { return anchor()->transform_direction(kVecForward); }
Vec3 PlayerAvatar::up() const { return anchor()->transform_direction(kVecUp); }
Vec3 PlayerAvatar::right() const { return anchor()->transform_direction(kVecRight); }

}  // namespace vt
