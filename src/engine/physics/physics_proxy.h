#pragma once
// What one collision object of the physics world stands for, read by the pair filter, the contact
// scan and the queries. A collider with a collision object of its own (static, a trigger that
// follows a body, or a character mover) or a body whose attached colliders form one compound.
#include <cstdint>

namespace vt {

class Collider;
class RigidBody;

struct PhysicsProxy {
    Collider* collider = nullptr;  // the collider owning the collision object, or null for a body
    RigidBody* body = nullptr;     // the body itself, or the body a trigger follows
    bool is_static = true;         // no body and no mover: never paired with another static proxy
    bool trigger_only = false;     // a trigger collider (queries may skip it whole)
    bool filter_children = false;  // a body whose children need the per-collider pair test
    std::uint32_t layer_bits = 0;    // layers of the colliders behind this proxy
    std::uint32_t collide_mask = 0;  // layers those colliders collide with
    const void* ragdoll = nullptr;   // a ragdoll's capsule: the ragdoll it belongs to (no layers)
};

}  // namespace vt
