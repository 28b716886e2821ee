#pragma once
// What a ray, line or sphere cast struck. The pointers stay valid until the end of the frame
// (destruction is deferred); hold a vt::Ref to keep them longer.
#include "engine/core/math.h"

namespace vt {

class Collider;
class RigidBody;
class GameObject;
class Transform;

struct RaycastHit {
    Vec3 point{0.f};   // where the cast met the collider (world)
    Vec3 normal{0.f};  // surface normal there, pointing out of the collider
    float distance = 0;  // along the cast from its origin (the sphere's centre for a sphere cast)
    Collider* collider = nullptr;
    RigidBody* rigid_body = nullptr;  // the body the collider belongs to, if any
    int triangle_index = -1;          // the triangle struck on a mesh collider

    // The collider's object.
    GameObject* game_object() const;
    // The body's transform when the collider belongs to one, else the collider's own.
    Transform* transform() const;
};

}  // namespace vt
