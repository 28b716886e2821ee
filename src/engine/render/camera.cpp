/*
 * Converts points between world, viewport and screen space, and enters the camera in the render
 * system's list while it is enabled. The screen conversions go through viewport space, using
 * pixel_rect for the area and half_extent for the projection.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/render_system.h"

namespace vt {

VT_COMPONENT(Camera, "Camera");
namespace {

constexpr float kMinDepth = 1e-6f;

// Keeps the perspective divide away from zero without changing the side: 0 becomes 0.000001, and a
// tiny negative depth becomes -0.000001.
float safe_depth(float z) { return std::abs(z) < kMinDepth ? std::copysign(kMinDepth, z) : z; }

}  // namespace

Camera* Camera::main() { return render_system().main_camera(); }
Camera* Camera::current() { return render_system().current_camera(); }

void Camera::on_enable() { render_system().cameras_.add(*this, render_slot_); }

void Camera::on_disable() {
    if (RenderSystem* s = find_render_system()) {
        s->cameras_.remove(render_slot_);
        // A disabled camera must not stay behind as the current one, where the pointer could
        // outlive it.
        if (s->current_ == this) s->current_ = nullptr;
    }
}

Rect Camera::pixel_rect() const {
    const Screen& screen = render_system().screen();
    // Both edges are clamped, not the width, so an overhanging part is cut off: x -0.25 with width
    // 0.5 on an 800 pixel screen gives 200 pixels from the left edge.
    const float x0 = clamp01(rect.x), y0 = clamp01(rect.y);
    const float x1 = clamp01(rect.x + rect.width), y1 = clamp01(rect.y + rect.height);
    const auto w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    return {x0 * w, y0 * h, std::max(x1 - x0, 0.f) * w, std::max(y1 - y0, 0.f) * h};
}

float Camera::aspect() const {
    const Rect r = pixel_rect();
    return r.height > 0 ? r.width / r.height : 1.f;
}

Vec2 Camera::half_extent() const {
    const float a = aspect();
    if (orthographic) return {orthographic_size * a, orthographic_size};
    // With a 90 degree field of view and an aspect of 2 this gives {2, 1}.
    const float t = std::tan(field_of_view * 0.5f * kDeg2Rad);
    return {t * a, t};
}

Vec3 Camera::world_to_viewport_point(const Vec3& world) const {
    const Transform& t = transform();
    const Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    const Vec2 half = half_extent();
    Vec2 projected(local.x, local.y);
    if (!orthographic) projected /= safe_depth(local.z);
    // The centre maps to 0.5 and the view's edge to 1. The true depth is returned, not the one
    // adjusted for the divide.
    return {0.5f + 0.5f * projected.x / half.x, 0.5f + 0.5f * projected.y / half.y, local.z};
}

Vec3 Camera::viewport_to_world_point(const Vec3& viewport) const {
    const Transform& t = transform();
    const Vec2 half = half_extent();
    Vec2 xy((viewport.x * 2.f - 1.f) * half.x, (viewport.y * 2.f - 1.f) * half.y);
    // Undoes the perspective divide: the view widens in proportion to depth, and depth 0 gives the
    // camera's own position.
    if (!orthographic) xy *= viewport.z;
    return t.position() + t.rotation() * Vec3(xy, viewport.z);
}

Vec3 Camera::viewport_to_screen_point(const Vec3& viewport) const {
    const Rect r = pixel_rect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vec3 Camera::screen_to_viewport_point(const Vec3& screen) const {
    const Rect r = pixel_rect();
    // The floor only prevents division by zero for an empty camera area.
    const float w = std::max(r.width, kMinDepth), h = std::max(r.height, kMinDepth);
    return {(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z};
}

Vec3 Camera::world_to_screen_point(const Vec3& world) const {
    return viewport_to_screen_point(world_to_viewport_point(world));
}

Vec3 Camera::screen_to_world_point(const Vec3& screen) const {
    return viewport_to_world_point(screen_to_viewport_point(screen));
}

CameraRay Camera::viewport_point_to_ray(const Vec3& viewport) const {
    CameraRay ray;
    ray.origin = viewport_to_world_point({viewport.x, viewport.y, near_clip_plane});
    // Orthographic rays are parallel. A perspective direction is taken at depth 1, so it stays
    // defined even with a near plane of 0.
    ray.direction = orthographic ? transform().forward()
                                 : normalized(viewport_to_world_point({viewport.x, viewport.y, 1.f}) - transform().position());
    return ray;
}

CameraRay Camera::screen_point_to_ray(const Vec3& screen) const {
    return viewport_point_to_ray(screen_to_viewport_point(screen));
}

}  // namespace vt
