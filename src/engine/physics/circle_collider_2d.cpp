/*
 * Works out the circle from the transform on demand, so a moved object needs no refresh.
 */
#include "engine/physics/circle_collider_2d.h"

#include "engine/core/transform.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(CircleCollider2D, "CircleCollider2D");
VT_PROPERTIES(CircleCollider2D, (radius, radius, set_radius));

Shape2D CircleCollider2D::world_shape() const {
    const glm::mat4& m = transform().local_to_world();
    Shape2D s;
    s.kind = Shape2D::Kind::circle;
    s.centre = Vec2(m * glm::vec4(offset(), 0.f, 1.f));
    // Column lengths are the X and Y scales: radius 0.5 under scales 2 and 3 gives 1.5.
    s.radius = radius_ * std::max(glm::length(Vec2(m[0])), glm::length(Vec2(m[1])));
    return s;
}

}  // namespace vt
