#pragma once
// A rigid body: the colliders of its object and of the object's children (down to the next body)
// move with it as one compound. Dynamic bodies are moved by the simulation and drive their
// transform; kinematic bodies follow their transform and push dynamic ones. The body's origin is
// its object's origin. Velocities and the designer settings survive disabling and re-enabling.
#include <memory>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_proxy.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace vt {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    force,            // newtons, over the next physics step
    acceleration,     // force independent of mass, over the next step
    impulse,          // newton-seconds, at once
    velocity_change,  // impulse independent of mass, at once
};

class RigidBody final : public Behaviour {
public:
    RigidBody();
    RigidBody(const RigidBody& other);
    RigidBody& operator=(const RigidBody&) = delete;
    ~RigidBody() override;

    float mass() const { return mass_; }
    // Positive and finite; anything else is refused with a log line.
    void set_mass(float mass);
    // Linear drag: each step the velocity is divided by (1 + drag * step).
    float drag() const { return drag_; }
    void set_drag(float drag);
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float drag);
    bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool on);
    bool is_kinematic() const { return kinematic_; }
    void set_kinematic(bool on);
    // Radians per second; the angular velocity never exceeds it.
    float max_angular_velocity() const { return max_angular_velocity_; }
    void set_max_angular_velocity(float radians_per_second);
    bool freeze_rotation() const { return freeze_rotation_; }
    void set_freeze_rotation(bool on);
    // Continuous collision: a fast small body (a bullet) sweeps its path each step instead of
    // jumping from pose to pose, so it cannot pass through a thin collider between two steps.
    bool continuous() const { return continuous_; }
    void set_continuous(bool on);

    Vec3 velocity() const;
    void set_velocity(const Vec3& v);
    // Radians per second about the world axes.
    Vec3 angular_velocity() const;
    void set_angular_velocity(const Vec3& w);
    // The simulated pose (the transform's while the body is outside the world).
    Vec3 position() const;
    Quat rotation() const;

    // Forces and torques act on dynamic bodies in the world only.
    void add_force(const Vec3& force, ForceMode mode = ForceMode::force);
    void add_relative_force(const Vec3& force, ForceMode mode = ForceMode::force);  // body axes
    void add_force_at_position(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::force);
    void add_torque(const Vec3& torque, ForceMode mode = ForceMode::force);
    void add_relative_torque(const Vec3& torque, ForceMode mode = ForceMode::force);  // body axes

    bool is_sleeping() const;
    void wake_up();
    void sleep();

    bool in_world() const { return world_ != nullptr; }
    // The colliders that make up the body's compound, in compound order.
    const std::vector<Collider*>& colliders() const { return colliders_; }

    void on_enable() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(RigidBody, (),
                         (set_mass, set_drag, set_angular_drag, set_use_gravity, set_kinematic, set_max_angular_velocity,
                          set_freeze_rotation, set_continuous, set_velocity, set_angular_velocity, wake_up, sleep),
                         (), ())

private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend class Collider;

    void apply_mass_and_flags();
    void apply_damping(float step);

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angular_drag_ = 0.05f;
    bool use_gravity_ = true;
    bool kinematic_ = false;
    float max_angular_velocity_ = 7.f;
    bool freeze_rotation_ = false;
    bool continuous_ = false;
    Vec3 velocity_{0.f};          // kept while outside the world
    Vec3 angular_velocity_{0.f};

    PhysicsWorld* world_ = nullptr;
    std::size_t slot_ = 0;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btCollisionShape> placeholder_;  // the compound's only child while it has no colliders
    std::vector<Collider*> colliders_;  // compound children
    bool direct_ = false;  // one collider at the body's origin: its shape is the body's, no compound
    std::vector<Collider*> followers_;  // triggers that follow the body
    PhysicsProxy proxy_;
    Vec3 synced_position_{0.f};
    Quat synced_rotation_{1.f, 0.f, 0.f, 0.f};
    std::uint32_t synced_version_ = ~0u;  // the transform's pose version when last compared
    Vec3 step_velocity_{0.f};   // velocity before the current step, for collision records
    bool step_active_ = false;  // awake before the current step
    float damping_step_ = -1.f;
};

}  // namespace vt
