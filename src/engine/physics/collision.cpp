/*
 * Picks the transform that stands for the other side of a contact, null without a collider or
 * body.
 */
#include "engine/physics/collision.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace vt {

Transform* Collision::transform() const {
    if (rigid_body) return &rigid_body->transform();
    return collider ? &collider->transform() : nullptr;
}

}  // namespace vt
