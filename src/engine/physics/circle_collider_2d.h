#pragma once
// A circle on the plane around the collider's offset; the larger of the X and Y scales scales it.
#include <boost/describe.hpp>

#include "engine/physics/collider_2d.h"

namespace vt {

class CircleCollider2D final : public Collider2D {
public:
    CircleCollider2D() = default;
    CircleCollider2D(const CircleCollider2D&) = default;
    CircleCollider2D& operator=(const CircleCollider2D&) = delete;

    float radius() const { return radius_; }
    void set_radius(float r) { radius_ = std::abs(r); }

    Shape2D world_shape() const override;

    BOOST_DESCRIBE_CLASS(CircleCollider2D, (Collider2D), (set_radius), (), ())

private:
    float radius_ = 0.5f;
};

}  // namespace vt
