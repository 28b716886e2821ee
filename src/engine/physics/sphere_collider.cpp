/*
 * Builds a Bullet sphere from a radius scaled to the object, and calls geometry_changed() after
 * each accepted change of centre or radius.
 */
#include "engine/physics/sphere_collider.h"

#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(SphereCollider, "SphereCollider");
VT_PROPERTIES(SphereCollider, (center, center, set_center), (radius, radius, set_radius));

void SphereCollider::set_center(const Vec3& c) {
    center_ = c;
    geometry_changed();
}

void SphereCollider::set_radius(float r) {
    // NaN, infinity and negative values leave the old radius in place; zero is accepted.
    if (!std::isfinite(r) || r < 0) {
        logf("sphere collider: radius {} refused", r);
        return;
    }
    radius_ = r;
    geometry_changed();
}

std::unique_ptr<btCollisionShape> SphereCollider::build_shape(const Vec3& scale) {
    // With radius 0.5, scale (1, 2, 3) gives 1.5.
    float s = std::max(scale.x, std::max(scale.y, scale.z));
    return std::make_unique<btSphereShape>(radius_ * s);
}

}  // namespace vt
