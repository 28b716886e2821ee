/*
 * Gives 2D colliders their ids and enters them into the 2D physics world on enable, taking them
 * out on disable or, failing that, on destruction.
 */
#include "engine/physics/collider_2d.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_2d.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(Collider2D, "Collider2D");
VT_PROPERTIES(Collider2D, (is_trigger, is_trigger, set_trigger), (offset, offset, set_offset));
namespace {
std::uint32_t g_next_collider_2d_id = 1;
}

Collider2D::Collider2D() : id_(g_next_collider_2d_id++) {}

// The copy takes the settings but a new id, and world_ stays null until it is enabled.
Collider2D::Collider2D(const Collider2D& other)
    : Behaviour(), trigger_(other.trigger_), offset_(other.offset_), id_(g_next_collider_2d_id++) {}

Collider2D::~Collider2D() {
    if (world_) world_->remove(*this, false);
}

void Collider2D::on_enable() { physics_2d().add(*this); }

void Collider2D::on_disable() {
    if (world_) world_->remove(*this, true);
}

}  // namespace vt
