#pragma once
// A box on the plane: size in the object's X and Y, around the collider's offset.
#include <boost/describe.hpp>

#include "engine/physics/collider_2d.h"

namespace vt {

class BoxCollider2D final : public Collider2D {
public:
    BoxCollider2D() = default;
    BoxCollider2D(const BoxCollider2D&) = default;
    BoxCollider2D& operator=(const BoxCollider2D&) = delete;

    const Vec2& size() const { return size_; }
    void set_size(const Vec2& s) { size_ = glm::abs(s); }

    Shape2D world_shape() const override;

    BOOST_DESCRIBE_CLASS(BoxCollider2D, (Collider2D), (), (), ())

private:
    Vec2 size_{1.f};
};

}  // namespace vt
