#include "framework/markers/marker_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace vt {

namespace {

constexpr float kStraightBehind = 1e-3f;  // pixels: shorter directions count as no direction

// Where the ray from the centre along `direction` leaves `area`.
Vec2 edge_point(const Rect& area, Vec2 direction) {
    const Vec2 centre = area.center();
    const Vec2 half = area.size() * 0.5f;
    float t = std::numeric_limits<float>::max();
    if (std::abs(direction.x) > 0.f) t = std::min(t, half.x / std::abs(direction.x));
    if (std::abs(direction.y) > 0.f) t = std::min(t, half.y / std::abs(direction.y));
    return centre + direction * t;
}

}  // namespace

MarkerPlacement place_marker(const Camera& camera, const Vec3& target, float edge_padding) {
    const Transform& eye = camera.transform();
    const Vec3 local = glm::inverse(eye.rotation()) * (target - eye.position());
    Rect area = camera.pixel_rect();
    const float pad = std::clamp(edge_padding, 0.f, std::min(area.width, area.height) * 0.5f);
    area = Rect{area.x + pad, area.y + pad, area.width - 2.f * pad, area.height - 2.f * pad};

    MarkerPlacement out;
    out.depth = local.z;
    if (local.z > 0.f) {
        const Vec3 s = camera.world_to_screen_point(target);
        if (area.contains(Vec2(s))) {
            out.on_screen = true;
            out.position = Vec2(s);
            return out;
        }
    }
    // The target's sideways and upward offset brought in front of the camera at depth 1: its
    // projection lies on the target's own side of the centre, for points behind the camera too.
    const Vec3 ahead = eye.position() + eye.rotation() * Vec3(local.x, local.y, 1.f);
    const Vec2 towards = Vec2(camera.world_to_screen_point(ahead)) - area.center();
    const float length = glm::length(towards);
    out.direction = length > kStraightBehind && std::isfinite(length) ? towards / length : Vec2(0.f, -1.f);
    out.position = edge_point(area, out.direction);
    return out;
}

Quat arrow_rotation(Vec2 direction) {
    return glm::angleAxis(std::atan2(-direction.x, direction.y), Vec3(0.f, 0.f, 1.f));
}

}  // namespace vt
