/*
 * Finds the object and the transform behind a cast's hit, preferring the body's transform, and
 * gives null when the hit has neither pointer.
 */
#include "engine/physics/raycast_hit.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace vt {

GameObject* RaycastHit::game_object() const { return collider ? &collider->game_object() : nullptr; }

Transform* RaycastHit::transform() const {
    if (rigid_body) return &rigid_body->transform();
    return collider ? &collider->transform() : nullptr;
}

}  // namespace vt
