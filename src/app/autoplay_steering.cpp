#include "app/autoplay_steering.h"

#include <cmath>

#include "engine/navigation/navigation_system.h"

namespace vt::app {
namespace {

constexpr float kReplanSeconds = 1.0f;
constexpr float kCornerReached = 0.6f;    // metres, flat
constexpr float kHeadwayCheck = 1.5f;     // seconds between headway checks
constexpr float kHeadwayNeeded = 0.35f;   // metres in that time
constexpr float kUnstickSeconds = 0.6f;

Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}

}  // namespace

void Steering::go_to(const Vec3& goal) {
    if (!active_ || glm::length(flat(goal - planned_goal_)) > 1.f) since_plan_ = 1e9f;
    // Headway counts from the moment the walk starts.
    if (!active_) check_age_ = -1.f;
    goal_ = goal;
    active_ = true;
}

void Steering::replan(const Vec3& feet) {
    since_plan_ = 0;
    planned_goal_ = goal_;
    status_ = navigation().find_path(feet, goal_, path_);
    corner_ = 0;
    // The first corner is where the player stands.
    while (corner_ < path_.corners.size() && glm::length(flat(path_.corners[corner_] - feet)) < kCornerReached) ++corner_;
}

MoveKeys4 Steering::keys_for(const Vec3& direction, const Vec3& facing) {
    MoveKeys4 k;
    Vec3 f = flat(facing);
    Vec3 d = flat(direction);
    if (glm::length(f) < 1e-4f || glm::length(d) < 1e-4f) return k;
    f = glm::normalize(f);
    d = glm::normalize(d);
    const Vec3 right(f.z, 0.f, -f.x);  // the right of a forward, in this world's hand
    const float ahead = glm::dot(d, f), side = glm::dot(d, right);
    constexpr float kLean = 0.38f;  // about 22 degrees: hold the side key too
    k.forward = ahead > kLean;
    k.back = ahead < -kLean;
    k.right = side > kLean;
    k.left = side < -kLean;
    return k;
}

MoveKeys4 Steering::keys(const Vec3& feet, const Vec3& facing, float dt, float arrive) {
    heading_ = Vec3(0.f);
    if (!active_) return {};
    if (glm::length(flat(goal_ - feet)) <= arrive) {
        active_ = false;
        return {};
    }
    since_plan_ += dt;
    if (since_plan_ >= kReplanSeconds) replan(feet);
    while (corner_ < path_.corners.size() && glm::length(flat(path_.corners[corner_] - feet)) < kCornerReached) ++corner_;
    // Off the mesh or no path: straight at the goal.
    const Vec3 next = corner_ < path_.corners.size() ? path_.corners[corner_] : goal_;
    Vec3 d = flat(next - feet);
    if (glm::length(d) < 1e-4f) return {};
    heading_ = glm::normalize(d);

    // Headway: stuck against something, step aside and jump for a moment.
    if (check_age_ < 0) {
        check_age_ = 0;
        check_from_ = feet;
    }
    check_age_ += dt;
    if (check_age_ >= kHeadwayCheck) {
        if (glm::length(flat(feet - check_from_)) < kHeadwayNeeded && unstick_ <= 0) {
            unstick_ = kUnstickSeconds;
            unstick_left_ = rng_.range(0, 2) == 0;
            since_plan_ = 1e9f;
        }
        check_age_ = 0;
        check_from_ = feet;
    }
    MoveKeys4 k = keys_for(heading_, facing);
    if (unstick_ > 0) {
        unstick_ -= dt;
        k.left = unstick_left_;
        k.right = !unstick_left_;
        k.jump = true;
    }
    return k;
}

}  // namespace vt::app
