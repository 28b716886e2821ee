#include "engine/physics/box_collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/bullet_convert.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(BoxCollider, "BoxCollider");
VT_PROPERTIES(BoxCollider, (center, center, set_center), (size, size, set_size));

void BoxCollider::set_center(const Vec3& c) {
    center_ = c;
    geometry_changed();
}

void BoxCollider::set_size(const Vec3& s) {
    size_ = glm::abs(s);
    geometry_changed();
}

std::unique_ptr<btCollisionShape> BoxCollider::build_shape(const Vec3& scale) {
    Vec3 half = size_ * scale * 0.5f;
    auto shape = std::make_unique<btBoxShape>(bt::to_bt(half));
    // Bullet keeps its margin inside the box, which cannot be larger than the box itself.
    float smallest = std::min(half.x, std::min(half.y, half.z));
    if (smallest < shape->getMargin()) shape->setMargin(std::max(smallest, 0.f));
    return shape;
}

}  // namespace vt
