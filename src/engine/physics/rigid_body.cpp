/*
 * Keeps a body's settings and passes them on to its Bullet body while it has one. The setters
 * store a value first, so settings made without a Bullet body are kept in the fields, while forces
 * and torques given then are dropped. Joining and leaving the simulation goes through the physics
 * world. apply_mass_and_flags turns the stored settings into Bullet's mass, flags, gravity and
 * sweep size. Damping also depends on the step length, so it is set apart, by apply_damping, and
 * damping_step_ tells which step it was worked out for.
 */
#include "engine/physics/rigid_body.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(RigidBody, "RigidBody");
VT_PROPERTIES(RigidBody, (mass, mass, set_mass), (drag, drag, set_drag), (angular_drag, angular_drag, set_angular_drag),
              (use_gravity, use_gravity, set_use_gravity), (is_kinematic, is_kinematic, set_kinematic),
              (max_angular_velocity, max_angular_velocity, set_max_angular_velocity),
              (freeze_rotation, freeze_rotation, set_freeze_rotation), (continuous, continuous, set_continuous));
namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bullet scales velocities by (1 - d)^step each step; this gives the engine's 1 / (1 + drag * step).
float damping_for(float drag, float step) {
    // Without drag nothing is damped, and a zero step would divide by zero below. With drag 1 and
    // step 0.02 the result is 1 - (1 / 1.02)^50, about 0.63; Bullet's 0.37^0.02 then gives back 1
    // / 1.02 per step.
    if (drag <= 0 || step <= 0) return 0.f;
    return 1.f - std::pow(1.f / (1.f + drag * step), 1.f / step);
}

}  // namespace

RigidBody::RigidBody() = default;

// Only the settings are copied. The velocities, the world and the Bullet body stay with the
// original, so two components never share one Bullet body.
RigidBody::RigidBody(const RigidBody& o)
    : Behaviour(), mass_(o.mass_), drag_(o.drag_), angular_drag_(o.angular_drag_), use_gravity_(o.use_gravity_),
      kinematic_(o.kinematic_), max_angular_velocity_(o.max_angular_velocity_), freeze_rotation_(o.freeze_rotation_),
      continuous_(o.continuous_) {}

RigidBody::~RigidBody() {
    if (world_) world_->body_disabled(*this);
}

void RigidBody::on_enable() { physics_world().body_enabled(*this); }

// Uses the stored world and not physics_world(), which would add a world to the engine if it were
// missing.
void RigidBody::on_disable() {
    if (world_) world_->body_disabled(*this);
}

void RigidBody::set_mass(float mass) {
    // NaN fails every comparison, so it needs the isfinite test. A refused value leaves the old
    // mass in force.
    if (!std::isfinite(mass) || mass <= 0) {
        logf("rigid body: mass {} refused, it must be positive", mass);
        return;
    }
    mass_ = mass;
    if (world_) world_->update_mass(*this);
}

void RigidBody::set_drag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        logf("rigid body: drag {} refused", drag);
        return;
    }
    drag_ = drag;
    // No real step is negative, so -1 marks the damping held by Bullet as out of date.
    damping_step_ = -1.f;
}

void RigidBody::set_angular_drag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        logf("rigid body: angular drag {} refused", drag);
        return;
    }
    angular_drag_ = drag;
    damping_step_ = -1.f;
}

void RigidBody::set_use_gravity(bool on) {
    if (use_gravity_ == on) return;
    use_gravity_ = on;
    if (body_) {
        apply_mass_and_flags();
        body_->activate(true);
    }
}

void RigidBody::set_kinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    if (world_) world_->rebuild_body(*this);
}

void RigidBody::set_max_angular_velocity(float w) {
    if (!std::isfinite(w) || w < 0) {
        logf("rigid body: maximum angular velocity {} refused", w);
        return;
    }
    max_angular_velocity_ = w;
    // Passing the current spin through its setter applies the new limit at once. A limit of 0
    // stops the spin.
    set_angular_velocity(angular_velocity());
}

void RigidBody::set_freeze_rotation(bool on) {
    freeze_rotation_ = on;
    if (body_) {
        body_->setAngularFactor(on ? 0.f : 1.f);
        // A zero angular factor only keeps torques from changing the spin; what is already there
        // would go on turning the body.
        if (on) body_->setAngularVelocity(btVector3(0, 0, 0));
    }
}

void RigidBody::set_continuous(bool on) {
    continuous_ = on;
    if (body_) apply_mass_and_flags();
}

Vec3 RigidBody::velocity() const { return body_ ? bt::to_vt(body_->getLinearVelocity()) : velocity_; }

void RigidBody::set_velocity(const Vec3& v) {
    if (!finite(v)) return;
    velocity_ = v;
    if (body_) {
        body_->setLinearVelocity(bt::to_bt(v));
        // A zero velocity does not wake a sleeping body, and a kinematic one is left alone.
        if (!kinematic_ && v != Vec3(0.f)) body_->activate(true);
    }
}

Vec3 RigidBody::angular_velocity() const { return body_ ? bt::to_vt(body_->getAngularVelocity()) : angular_velocity_; }

void RigidBody::set_angular_velocity(const Vec3& w) {
    if (!finite(w)) return;
    Vec3 c = w;
    float len = glm::length(c);
    // Shortens the vector and keeps its axis: length 10 with a limit of 7 is scaled by 0.7. A zero
    // length never gets here, so the division holds.
    if (len > max_angular_velocity_) c *= max_angular_velocity_ / len;
    angular_velocity_ = c;
    if (body_) {
        body_->setAngularVelocity(bt::to_bt(c));
        if (!kinematic_ && c != Vec3(0.f)) body_->activate(true);
    }
}

Vec3 RigidBody::position() const {
    return body_ ? bt::to_vt(body_->getWorldTransform().getOrigin()) : transform().position();
}

Quat RigidBody::rotation() const {
    return body_ ? bt::to_vt(body_->getWorldTransform().getRotation()) : transform().rotation();
}

void RigidBody::add_force(const Vec3& f, ForceMode mode) {
    if (!body_ || kinematic_ || !finite(f)) return;
    body_->activate(true);
    switch (mode) {
        case ForceMode::force:
            body_->applyCentralForce(bt::to_bt(f));
            break;
        case ForceMode::acceleration:
            // Bullet divides by the mass, so multiplying by it first cancels it: acceleration 2 on
            // mass 5 is force 10. Forces act over the step, while the impulses below change the
            // velocity immediately.
            body_->applyCentralForce(bt::to_bt(f * mass_));
            break;
        case ForceMode::impulse:
            body_->applyCentralImpulse(bt::to_bt(f));
            break;
        case ForceMode::velocity_change:
            body_->applyCentralImpulse(bt::to_bt(f * mass_));
            break;
    }
}

void RigidBody::add_relative_force(const Vec3& f, ForceMode mode) { add_force(rotation() * f, mode); }

void RigidBody::add_force_at_position(const Vec3& f, const Vec3& p, ForceMode mode) {
    if (!body_ || kinematic_ || !finite(f) || !finite(p)) return;
    body_->activate(true);
    // Bullet wants the offset from the centre of mass in world axes, not a world point.
    btVector3 rel = bt::to_bt(p) - body_->getWorldTransform().getOrigin();
    switch (mode) {
        case ForceMode::force:
            body_->applyForce(bt::to_bt(f), rel);
            break;
        case ForceMode::acceleration:
            body_->applyForce(bt::to_bt(f * mass_), rel);
            break;
        case ForceMode::impulse:
            body_->applyImpulse(bt::to_bt(f), rel);
            break;
        case ForceMode::velocity_change:
            body_->applyImpulse(bt::to_bt(f * mass_), rel);
            break;
    }
}

void RigidBody::add_torque(const Vec3& t, ForceMode mode) {
    if (!body_ || kinematic_ || !finite(t)) return;
    body_->activate(true);
    btVector3 torque = bt::to_bt(t);
    if (mode == ForceMode::acceleration || mode == ForceMode::velocity_change) {
        // Independent of the inertia: turn the wanted angular change into a torque (impulse).
        const btMatrix3x3& r = body_->getWorldTransform().getBasis();
        // Bullet keeps the inverse inertia per body axis, hence the turn into body axes and back.
        // An inverse of 0 means that the axis cannot turn; it yields no torque and avoids a
        // division by zero. With an inverse of 0.5, a wanted change of 3 takes a torque of 6.
        btVector3 inv = body_->getInvInertiaDiagLocal();
        btVector3 local = torque * r;  // into body axes
        btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
        torque = r * (local * inertia);
    }
    if (mode == ForceMode::force || mode == ForceMode::acceleration)
        body_->applyTorque(torque);
    else
        body_->applyTorqueImpulse(torque);
}

void RigidBody::add_relative_torque(const Vec3& t, ForceMode mode) { add_torque(rotation() * t, mode); }

// A kinematic body is held in DISABLE_DEACTIVATION, so it does not count as sleeping.
bool RigidBody::is_sleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::wake_up() {
    if (body_ && !kinematic_) body_->activate(true);
}

void RigidBody::sleep() {
    if (!body_ || kinematic_) return;
    // Clears the motion first, otherwise the body would resume its old velocity when woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

// Needs body_ to exist and, with a single collider, compound_ to hold its child already. It can be
// called again after any change of setting or shape.
void RigidBody::apply_mass_and_flags() {
    btRigidBody& rb = *body_;
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic_) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Zero mass gives Bullet an infinitely heavy body that forces and contacts cannot move.
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setCollisionFlags(flags);
        btVector3 inertia(1, 1, 1);
        if (colliders_.empty()) {
            // A cube of side 1 has inertia m / 12 * (1 + 1), so mass 3 gives 0.5 on each axis.
            // This lets a body without colliders still turn under torque.
            inertia *= mass_ / 6.f;  // a unit cube's
        } else if (colliders_.size() == 1 && compound_->getChildTransform(0).getOrigin().fuzzyZero() &&
                   compound_->getChildTransform(0).getBasis() == btMatrix3x3::getIdentity()) {
            // A lone, unshifted child gives its exact inertia, whereas the compound estimates from
            // its bounding box: for a sphere of mass 1 and radius 1, 0.4 against about 0.67.
            compound_->getChildShape(0)->calculateLocalInertia(mass_, inertia);
        } else {
            compound_->calculateLocalInertia(mass_, inertia);
        }
        rb.setMassProps(mass_, inertia);
        // Must be forced, since setActivationState does not leave DISABLE_DEACTIVATION, the state
        // of a body that was kinematic.
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    }
    rb.updateInertiaTensor();
    if (use_gravity_) {
        // Comes after setMassProps because setGravity multiplies by the mass known at that moment.
        // The flag in the other branch keeps the world from giving its own gravity to a body that
        // wants none.
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(bt::to_bt(world_ ? world_->gravity() : Vec3(0.f, -9.81f, 0.f)));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    rb.setAngularFactor(freeze_rotation_ ? 0.f : 1.f);
    // The swept sphere is the body's inner size: half its bounding sphere. Bullet sweeps it whenever
    // a step moves the body further than that.
    btScalar radius = 0;
    // A radius of 0 switches the sweep off. A cube of side 1 has a bounding radius of about 0.87,
    // so it is swept with 0.43.
    if (continuous_ && rb.getCollisionShape()) {
        btVector3 centre;
        rb.getCollisionShape()->getBoundingSphere(centre, radius);
        radius *= 0.5f;
    }
    rb.setCcdMotionThreshold(radius);
    rb.setCcdSweptSphereRadius(radius);
    damping_step_ = -1.f;
}

// Needs body_ to exist. The result holds only for this step length, so it must be called again
// when the step or a drag changes.
void RigidBody::apply_damping(float step) {
    body_->setDamping(damping_for(drag_, step), damping_for(angular_drag_, step));
    damping_step_ = step;
}

}  // namespace vt
