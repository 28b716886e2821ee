#pragma once
// A sphere: centre and radius in the object's own space; the largest axis of the world scale
// scales the radius.
#include <boost/describe.hpp>

#include "engine/physics/collider.h"

namespace vt {

class SphereCollider final : public Collider {
public:
    SphereCollider() = default;
    SphereCollider(const SphereCollider&) = default;
    SphereCollider& operator=(const SphereCollider&) = delete;

    const Vec3& center() const { return center_; }
    void set_center(const Vec3& c);
    float radius() const { return radius_; }
    void set_radius(float r);

    BOOST_DESCRIBE_CLASS(SphereCollider, (Collider), (set_center, set_radius), (), ())

protected:
    std::unique_ptr<btCollisionShape> build_shape(const Vec3& scale) override;
    Vec3 local_centre() const override { return center_; }

private:
    Vec3 center_{0.f};
    float radius_ = 0.5f;
};

}  // namespace vt
