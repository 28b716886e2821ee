#pragma once
// A capsule: centre, radius, total height (end to end, at least the diameter) and the axis it runs
// along (0 = X, 1 = Y, 2 = Z) in the object's own space. The scale along the axis scales the
// height, the larger of the other two the radius.
#include <boost/describe.hpp>

#include "engine/physics/collider.h"

namespace vt {

class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider&) = default;
    CapsuleCollider& operator=(const CapsuleCollider&) = delete;

    const Vec3& center() const { return center_; }
    void set_center(const Vec3& c);
    float radius() const { return radius_; }
    void set_radius(float r);
    float height() const { return height_; }
    void set_height(float h);
    int direction() const { return direction_; }
    // 0, 1 or 2; anything else is refused with a log line.
    void set_direction(int axis);

    BOOST_DESCRIBE_CLASS(CapsuleCollider, (Collider), (set_center, set_radius, set_height, set_direction), (), ())

protected:
    std::unique_ptr<btCollisionShape> build_shape(const Vec3& scale) override;
    Vec3 local_centre() const override { return center_; }

private:
    Vec3 center_{0.f};
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

}  // namespace vt
