#pragma once
// The base of the 3D colliders. A collider takes part in the physics world while it is enabled and
// its object is active: on its own as static geometry (or a static trigger volume), as part of the
// nearest enabled rigid body among its object and the object's parents, or (a trigger under a
// body) as a volume that follows that body. The object's world scale applies to its shape and its
// layer decides what it collides with and which masked queries see it. Moving, re-parenting,
// re-layering or re-scaling the object is picked up at the next physics step (or at
// PhysicsWorld::sync_transforms).
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/describe.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_proxy.h"

class btCollisionShape;
class btCollisionObject;

namespace vt {

class PhysicsWorld;
class RigidBody;
class Transform;
struct MoverAccess;

class Collider : public Behaviour {
public:
    Collider();
    // Copies the designer state; the copy takes part in no world until it is enabled on an object.
    Collider(const Collider& other);
    Collider& operator=(const Collider&) = delete;
    ~Collider() override;

    bool is_trigger() const { return trigger_; }
    void set_trigger(bool trigger);

    // The body this collider belongs to (or follows, for a trigger), if any.
    RigidBody* attached_rigid_body() const { return body_; }
    // True while the collider has a shape in the physics world.
    bool in_world() const { return world_ != nullptr && inserted_; }
    // A number unique to this collider in the process, increasing with creation; the order of
    // simultaneous events follows it.
    std::uint32_t id() const { return id_; }
    // World-space bounds of the collider's shape; false (and nothing written) outside the world.
    bool world_bounds(Vec3& min, Vec3& max) const;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    BOOST_DESCRIBE_CLASS(Collider, (), (set_trigger), (), ())

protected:
    // The shape for this world scale (absolute values), or null when there is nothing to collide.
    virtual std::unique_ptr<btCollisionShape> build_shape(const Vec3& scale) = 0;
    // The shape's centre in the object's own (unscaled) space.
    virtual Vec3 local_centre() const { return Vec3(0.f); }
    // Colliders that never become part of a body (meshes, the character mover).
    virtual bool attaches_to_bodies() const { return true; }
    virtual bool is_mover() const { return false; }
    // A setter changed the geometry: rebuilt at once when in the world.
    void geometry_changed();

private:
    friend class PhysicsWorld;
    friend class RigidBody;
    friend class ContactTracker;
    friend class CharacterMover;
    friend struct MoverAccess;

    bool trigger_ = false;
    std::uint32_t id_ = 0;
    std::uint32_t generation_ = 0;  // raised every time the collider enters the world
    std::uint32_t ignore_count_ = 0;  // ignore-pairs naming this collider
    PhysicsWorld* world_ = nullptr;   // set while enabled
    bool inserted_ = false;           // has a shape in the world (a mesh without triangles has none)
    RigidBody* body_ = nullptr;
    int child_index_ = -1;            // place in the body's compound, or -1
    std::size_t slot_ = 0;            // place in the world's collider list
    std::size_t moving_slot_ = 0;     // place in the world's list of moving own objects
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own collision object (not a compound child)
    PhysicsProxy proxy_;
    int layer_ = 0;                   // the object's layer when last synchronised
    Vec3 scale_{1.f};                 // world scale the shape was built for
    glm::mat4 synced_{1.f};           // world matrix last given to the physics world
    std::uint32_t synced_version_ = ~0u;  // the transform's pose version when last compared
    std::vector<Transform*> chain_;   // parents when last attached (to notice re-parenting)
};

}  // namespace vt
