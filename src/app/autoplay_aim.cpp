/*
 * Turns a wanted view direction into a mouse drag. drag_towards adds a wandering error to the
 * target's angles and passes them to drag_to_angles, which closes part of the gap. The error's age
 * and the settled time build up by dt, so call it once per frame.
 */
#include "app/autoplay_aim.h"

#include <algorithm>
#include <cmath>

namespace vt::app {
namespace {

constexpr float kDegrees = 57.29578f;

// Makes turns take the short way round: from 170 to -170 degrees the gap is -340, which becomes
// 20.
float wrap180(float a) {
    while (a > 180.f) a -= 360.f;
    while (a < -180.f) a += 360.f;
    return a;
}

}  // namespace

float Aim::yaw_of(const Vec3& d) { return std::atan2(d.x, d.z) * kDegrees; }

float Aim::pitch_of(const Vec3& d) {
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    return std::atan2(d.y, flat) * kDegrees;
}

float Aim::off_target(const Vec3& eye, const Vec3& forward, const Vec3& target) {
    const Vec3 to = target - eye;
    const float len = glm::length(to) * glm::length(forward);
    if (len <= 1e-6f) return 0;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    return std::acos(std::clamp(glm::dot(to, forward) / len, -1.f, 1.f)) * kDegrees;
}

void Aim::retarget() {
    // An age this large forces a new draw on the next drag.
    error_age_ = 1e9f;
    settled_ = 0;
}

Vec2 Aim::drag_towards(const Vec3& eye, const Vec3& forward, const Vec3& target, float degrees_per_pixel, float dt,
                       float magnification) {
    const Vec3 to = target - eye;
    if (glm::length(to) < 1e-4f) return Vec2(0.f);
    // The error: drawn again now and then, smaller the longer the view has stayed on target.
    error_age_ += dt;
    if (off_target(eye, forward, target) < 3.f) settled_ += dt;
    else settled_ = 0;
    if (error_age_ >= settings_.redraw_seconds) {
        error_age_ = 0;
        const float t = std::min(settled_ / 1.0f, 1.f);
        // With the defaults, half a second on target gives 1.2 - 0.95 * 0.5 = 0.725 degrees, and a
        // magnification of 2 halves that.
        const float spread = (settings_.error_degrees + (settings_.settled_error - settings_.error_degrees) * t) /
                             std::max(magnification, 1.f);
        error_ = Vec2(rng_.range(-spread, spread), rng_.range(-spread, spread));
    }
    return drag_to_angles(forward, yaw_of(to) + error_.x, pitch_of(to) + error_.y, degrees_per_pixel, dt);
}

Vec2 Aim::drag_to_angles(const Vec3& forward, float yaw, float pitch, float degrees_per_pixel, float dt) {
    if (degrees_per_pixel <= 0 || dt <= 0) return Vec2(0.f);
    Vec2 gap(wrap180(yaw - yaw_of(forward)), pitch - pitch_of(forward));
    // A share of the gap each frame (time constant `reaction`), at most the turn rate.
    const float share = 1.f - std::exp(-dt / std::max(settings_.reaction, 1e-3f));
    Vec2 turn = gap * share;
    // At 60 frames a second the default share is about 15%: a 60 degree gap asks for 9.2 degrees
    // and is cut to 4.
    const float most = settings_.turn_rate * dt;
    const float len = glm::length(turn);
    if (len > most) turn *= most / len;
    return turn / degrees_per_pixel;
}

}  // namespace vt::app
