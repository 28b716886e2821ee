#pragma once
// A box: centre and size in the object's own space.
#include <boost/describe.hpp>

#include "engine/physics/collider.h"

namespace vt {

class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(const BoxCollider&) = default;
    BoxCollider& operator=(const BoxCollider&) = delete;

    const Vec3& center() const { return center_; }
    void set_center(const Vec3& c);
    const Vec3& size() const { return size_; }
    // Negative sizes count as their absolute values.
    void set_size(const Vec3& s);

    BOOST_DESCRIBE_CLASS(BoxCollider, (Collider), (set_center, set_size), (), ())

protected:
    std::unique_ptr<btCollisionShape> build_shape(const Vec3& scale) override;
    Vec3 local_centre() const override { return center_; }

private:
    Vec3 center_{0.f};
    Vec3 size_{1.f};
};

}  // namespace vt
