#pragma once
// The record handed to collision begin and end callbacks, as seen from the receiving side. The
// record and its contacts are valid during the callback; copy what must be kept.
#include <vector>

#include "engine/core/math.h"

namespace vt {

class Collider;
class RigidBody;
class GameObject;
class Transform;

struct ContactPoint {
    Vec3 point{0.f};    // between the two surfaces (world)
    Vec3 normal{0.f};   // from the other collider towards the receiving one
    float separation = 0;  // negative while the surfaces overlap
    Collider* this_collider = nullptr;
    Collider* other_collider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;       // the other collider
    RigidBody* rigid_body = nullptr;    // the other collider's body, if any
    GameObject* game_object = nullptr;  // the other collider's object
    Collider* this_collider = nullptr;  // the receiving side's collider
    // Contact points at the begin; empty at the end.
    std::vector<ContactPoint> contacts;
    // Velocity of the other side minus that of the receiving side, as they met (before the step
    // that resolved the contact).
    Vec3 relative_velocity{0.f};

    // The other side's body transform when it has one, else its collider's transform.
    Transform* transform() const;
};

}  // namespace vt
