/*
 * Turns size, offset and the object's matrix into a plane box of centre, unit axes and half
 * extents, so rotation and scale end up in separate fields.
 */
#include "engine/physics/box_collider_2d.h"

#include "engine/core/transform.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(BoxCollider2D, "BoxCollider2D");
VT_PROPERTIES(BoxCollider2D, (size, size, set_size));

Shape2D BoxCollider2D::world_shape() const {
    const glm::mat4& m = transform().local_to_world();
    Shape2D s;
    s.kind = Shape2D::Kind::box;
    s.centre = Vec2(m * glm::vec4(offset(), 0.f, 1.f));
    Vec2 ex(m[0]), ey(m[1]);
    float lx = glm::length(ex), ly = glm::length(ey);
    s.axis_x = lx > 1e-12f ? ex / lx : Vec2(1.f, 0.f);
    Vec2 perp(-s.axis_x.y, s.axis_x.x);
    // The second axis is rebuilt square to the first, which drops shear.
    s.axis_y = glm::dot(perp, ey) < 0 ? -perp : perp;
    s.half = Vec2(size_.x * 0.5f * lx, size_.y * 0.5f * ly);
    return s;
}

}  // namespace vt
