/*
 * Ties a collider component to the physics world: enabling hands it over, and disabling,
 * destruction or a changed setting is passed on while world_ is set. world_bounds() reads back
 * where the inserted shape is now, from the collider's own object or from its body.
 */
#include "engine/physics/collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(Collider, "Collider");
VT_PROPERTIES(Collider, (is_trigger, is_trigger, set_trigger));
namespace {
std::uint32_t g_next_collider_id = 1;
}

Collider::Collider() : id_(g_next_collider_id++) {}

// Behaviour is default-built and world_ stays null, so a copy starts outside the world under its
// own id.
Collider::Collider(const Collider& other) : Behaviour(), trigger_(other.trigger_), id_(g_next_collider_id++) {}

Collider::~Collider() {
    // Normally the collider has left its world when it was disabled; this only guards a component
    // released without its callbacks.
    if (world_) world_->remove(*this, false);
}

void Collider::set_trigger(bool trigger) {
    if (trigger_ == trigger) return;
    // Stored before reinsert(), so that the re-entry works from the new value.
    trigger_ = trigger;
    if (world_) world_->reinsert(*this);
}

void Collider::geometry_changed() {
    if (world_) world_->reinsert(*this);
}

bool Collider::world_bounds(Vec3& min, Vec3& max) const {
    if (!in_world() || !shape_) return false;
    btVector3 mn, mx;
    if (object_) {
        shape_->getAabb(object_->getWorldTransform(), mn, mx);
    } else if (body_ && body_->body_ && child_index_ >= 0) {
        btTransform t = body_->body_->getWorldTransform();
        // A compound child sits at the body's transform times its own place in the compound; with
        // direct_ set the body's transform serves alone.
        if (!body_->direct_) t = t * body_->compound_->getChildTransform(child_index_);
        shape_->getAabb(t, mn, mx);
    } else {
        return false;
    }
    min = Vec3(mn.x(), mn.y(), mn.z());
    max = Vec3(mx.x(), mx.y(), mx.z());
    return true;
}

void Collider::on_enable() { physics_world().collider_enabled(*this); }

void Collider::on_disable() {
    if (world_) world_->remove(*this, true);
}

void Collider::on_destroy() {
    if (world_) world_->remove(*this, true);
}

}  // namespace vt
