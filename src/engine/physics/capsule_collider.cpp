/*
 * Checks the capsule's measures as they are set and builds the Bullet shape from them and the
 * object's scale. An accepted change calls geometry_changed(); a refused one leaves the old value
 * in place.
 */
#include "engine/physics/capsule_collider.h"

#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(CapsuleCollider, "CapsuleCollider");
VT_PROPERTIES(CapsuleCollider, (center, center, set_center), (radius, radius, set_radius), (height, height, set_height),
              (direction, direction, set_direction));

void CapsuleCollider::set_center(const Vec3& c) {
    center_ = c;
    geometry_changed();
}

void CapsuleCollider::set_radius(float r) {
    // NaN would pass the sign test alone, hence isfinite.
    if (!std::isfinite(r) || r < 0) {
        logf("capsule collider: radius {} refused", r);
        return;
    }
    radius_ = r;
    geometry_changed();
}

void CapsuleCollider::set_height(float h) {
    if (!std::isfinite(h) || h < 0) {
        logf("capsule collider: height {} refused", h);
        return;
    }
    height_ = h;
    geometry_changed();
}

void CapsuleCollider::set_direction(int axis) {
    if (axis < 0 || axis > 2) {
        logf("capsule collider: direction {} refused, it is 0 (X), 1 (Y) or 2 (Z)", axis);
        return;
    }
    direction_ = axis;
    geometry_changed();
}

// Bullet wants the cylinder's length without its caps. Radius 0.5 and height 2 along Y at scale
// (1, 2, 3) give r = 0.5 * 3 = 1.5 and a cylinder of 2 * 2 - 3 = 1. A height below the diameter
// leaves a sphere.
std::unique_ptr<btCollisionShape> CapsuleCollider::build_shape(const Vec3& scale) {
    float along = scale[direction_];
    float across = std::max(scale[(direction_ + 1) % 3], scale[(direction_ + 2) % 3]);
    float r = radius_ * across;
    float cylinder = std::max(height_ * along - 2.f * r, 0.f);
    switch (direction_) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

}  // namespace vt
