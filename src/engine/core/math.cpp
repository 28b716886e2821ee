/*
 * Scalar, vector and rotation helpers for movement code. Angles go in and out in degrees and
 * become radians only for the trigonometric calls. The layers build on each other: repeat()
 * carries the angle functions, the spring helper carries every smooth_damp, and normalized() feeds
 * the rotation builders, which read its zero vector as "no direction" and fall back to a default
 * rotation. The functions keep no state; a damped motion's velocity belongs to the caller, who
 * passes it back at each step.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt {

// ---- Scalars ----

float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
// Without the clamp t extrapolates: from 0 to 10 with t 1.5 this gives 15, where lerp() stops at
// 10.
float lerp_unclamped(float a, float b, float t) { return a + (b - a) * t; }

float inverse_lerp(float a, float b, float v) {
    // Avoids dividing by zero. A reversed range works: a 10, b 0, v 2.5 gives -7.5 / -10 = 0.75.
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

// From 2 towards 10 by 3 gives 5. A negative max_delta moves away from the target.
float move_towards(float current, float target, float max_delta) {
    if (std::fabs(target - current) <= max_delta) return target;
    return current + sign(target - current) * max_delta;
}

// Expects a positive length. floor() rather than fmod() makes negative input wrap upwards:
// repeat(-30, 360) is 330.
float repeat(float t, float length) {
    float r = t - std::floor(t / length) * length;
    // A tiny negative t can round up to exactly length; that is the start of the next period.
    if (r >= length) r = 0.0f;
    return std::max(r, 0.0f);
}

// A triangle wave over twice the length: with length 3, t = 4 gives 3 - |4 - 3| = 2, already on
// the way back.
float ping_pong(float t, float length) {
    const float r = repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

// The shortest signed turn, above -180 and up to 180: 350 to 10 gives 20, 10 to 350 gives -20, and
// an exact half turn counts as positive.
float delta_angle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float lerp_angle(float a, float b, float t) { return a + delta_angle(a, b) * clamp01(t); }

float move_towards_angle(float current, float target, float max_delta) {
    const float d = delta_angle(current, target);
    if (-max_delta < d && d < max_delta) return target;
    // Aims at current + d rather than the target, so the step goes the short way: from 350 to 10
    // by 5 gives 355.
    return move_towards(current, current + d, max_delta);
}

bool approximately(float a, float b) {
    // Relative to the larger value, about one part in a million. The tiny lower bound is needed
    // because the test is strict: two zeros would otherwise compare as different.
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

float round_half_even(float v) {
    if (!std::isfinite(v)) return v;
    const float lower = std::floor(v);
    const float frac = v - lower;  // exact for floats
    float r = lower;
    if (frac > 0.5f) {
        r = lower + 1.0f;
    } else if (frac == 0.5f) {
        // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has lower = -3,
        // which is odd, so it gives -2.
        r = std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
    }
    // A zero result keeps the sign of the input, so -0.3 gives -0.
    return r == 0.0f ? std::copysign(0.0f, v) : r;
}

int round_half_even_int(float v) {
    if (std::isnan(v)) return 0;
    const float r = round_half_even(v);
    // 2^31 is the first float above the int range; everything below it converts exactly.
    if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
    // Strict, because -2^31 itself fits in an int. Infinities saturate through these two tests as
    // well.
    if (r < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

namespace {

// Shared by the scalar and vector springs: the decay factor for one step.
struct Spring {
    float omega;
    float decay;
};

// smooth_time must be above zero; the callers raise it to at least 0.0001. With 0.5 and a step of
// 0.1, omega is 4, x is 0.4 and decay about 0.670, matching exp(-0.4).
Spring spring(float smooth_time, float delta_time) {
    const float omega = 2.0f / smooth_time;
    const float x = omega * delta_time;
    // Close approximation of exp(-x) that stays well-behaved for large steps.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    return {omega, decay};
}

}  // namespace

// One step of a critically damped spring. From 0 to 10 at rest, with smooth_time 0.5, a step of
// 0.1 and no effective speed limit: change is -10, temp is -4, the velocity becomes about 10.7 and
// the result about 0.62.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float max_speed,
                  float delta_time) {
    // Written as a negation so that NaN is caught too. The velocity stays untouched.
    if (!(delta_time > 0.0f)) return current;
    smooth_time = std::max(0.0001f, smooth_time);
    const Spring s = spring(smooth_time, delta_time);
    // Kept because the speed limit below moves `target`, while the overshoot test needs the real
    // one.
    const float goal = target;

    // Limit how far away the target may appear, which limits the speed.
    const float max_change = max_speed * smooth_time;
    const float change = clamp(current - target, -max_change, max_change);
    target = current - change;

    const float temp = (velocity + s.omega * change) * delta_time;
    velocity = (velocity - s.omega * temp) * s.decay;
    float out = target + (change + temp) * s.decay;

    // Never step past the goal.
    if ((goal - current > 0.0f) == (out > goal)) {
        out = goal;
        velocity = 0.0f;
    }
    return out;
}

float smooth_damp(float current, float target, float& velocity, float smooth_time, float delta_time) {
    return smooth_damp(current, target, velocity, smooth_time, kInfinity, delta_time);
}

Vec3 smooth_damp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time, float max_speed,
                 float delta_time) {
    if (!(delta_time > 0.0f)) return current;
    smooth_time = std::max(0.0001f, smooth_time);
    const Spring s = spring(smooth_time, delta_time);

    // Limited by length, not per axis, so the direction towards the target is kept.
    const Vec3 change = clamp_magnitude(current - target, max_speed * smooth_time);
    const Vec3 moved_target = current - change;

    const Vec3 temp = (velocity + s.omega * change) * delta_time;
    velocity = (velocity - s.omega * temp) * s.decay;
    Vec3 out = moved_target + (change + temp) * s.decay;

    // A positive dot product means the step ended beyond the target, seen from where it began.
    if (glm::dot(target - current, out - target) > 0.0f) {
        out = target;
        velocity = Vec3(0.0f);
    }
    return out;
}

Vec3 smooth_damp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time,
                 float delta_time) {
    return smooth_damp(current, target, velocity, smooth_time, kInfinity, delta_time);
}

float smooth_damp_angle(float current, float target, float& velocity, float smooth_time, float max_speed,
                        float delta_time) {
    // The target is restated relative to current, so the spring takes the short way; from 350 to
    // 10 it settles at 370, not 10.
    return smooth_damp(current, current + delta_angle(current, target), velocity, smooth_time, max_speed,
                       delta_time);
}

float smooth_damp_angle(float current, float target, float& velocity, float smooth_time,
                        float delta_time) {
    return smooth_damp_angle(current, target, velocity, smooth_time, kInfinity, delta_time);
}

// ---- Vectors ----

namespace {
constexpr float kNormalizeEpsilon = 1e-5f;
}

float angle(const Vec3& from, const Vec3& to) {
    // atan2 of |cross| and dot keeps small and near-180 angles accurate, unlike acos.
    const float c = glm::length(glm::cross(from, to));
    const float d = glm::dot(from, to);
    if (c == 0.0f && d == 0.0f) return 0.0f;
    return std::atan2(c, d) * kRad2Deg;
}

float signed_angle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    // Only the sign of the dot product matters, so the axis need not have unit length. From
    // (1,0,0) to (0,1,0) about (0,0,1) gives +90; a zero dot product counts as positive.
    return angle(from, to) * sign(glm::dot(axis, glm::cross(from, to)));
}

float distance(const Vec3& a, const Vec3& b) { return glm::length(b - a); }

Vec3 project_on_plane(const Vec3& v, const Vec3& normal) {
    const float nn = glm::dot(normal, normal);
    if (nn < std::numeric_limits<float>::min()) return v;
    // Dividing by nn allows a normal of any length: (1,2,3) with normal (0,2,0) gives (1,0,3).
    return v - normal * (glm::dot(v, normal) / nn);
}

// The normal must have unit length, as nothing here divides by its length. (1,-1,0) on (0,1,0)
// gives (1,1,0).
Vec3 reflect(const Vec3& direction, const Vec3& normal) {
    return direction - 2.0f * glm::dot(direction, normal) * normal;
}

Vec3 clamp_magnitude(const Vec3& v, float max_length) {
    const float len2 = glm::dot(v, v);
    // Comparing squares saves the root for short vectors. (3,4,0) limited to 2 is scaled by 2/5 to
    // (1.2,1.6,0).
    if (len2 > max_length * max_length) return v * (max_length / std::sqrt(len2));
    return v;
}

Vec3 normalized(const Vec3& v) {
    const float len = glm::length(v);
    if (len < kNormalizeEpsilon) return Vec3(0.0f);
    return v / len;
}

Vec3 move_towards(const Vec3& current, const Vec3& target, float max_distance_delta) {
    const Vec3 to = target - current;
    const float dist = glm::length(to);
    // The zero test prevents a division by zero when the limit is negative.
    if (dist <= max_distance_delta || dist == 0.0f) return target;
    return current + to * (max_distance_delta / dist);
}

Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp_unclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

// ---- Rotations ----

Quat euler(const Vec3& degrees) { return euler(degrees.x, degrees.y, degrees.z); }

Quat euler(float pitch, float yaw, float roll) {
    const Quat qx = glm::angleAxis(pitch * kDeg2Rad, kVecRight);
    const Quat qy = glm::angleAxis(yaw * kDeg2Rad, kVecUp);
    const Quat qz = glm::angleAxis(roll * kDeg2Rad, kVecForward);
    // Applied from right to left: roll first, then pitch, then yaw. to_euler() relies on this
    // order.
    return qy * qx * qz;
}

namespace {

// Degrees wrapped into [0, 360) as a float (a value just below 360 that rounds to 360 becomes 0).
float wrap_degrees(double radians) {
    double d = std::fmod(radians * (180.0 / 3.14159265358979323846), 360.0);
    // fmod keeps the sign of its input, so -90 arrives negative and becomes 270.
    if (d < 0.0) d += 360.0;
    const float f = static_cast<float>(d);
    return (f >= 360.0f || f == 0.0f) ? 0.0f : f;
}

}  // namespace

Vec3 to_euler(const Quat& q) {
    // Work on the rotation matrix in double precision: M = Ry * Rx * Rz, whose entries give
    //   forward column (M[2]) = (cos p sin y, -sin p, cos p cos y)
    //   row 1 of right and up (M[0][1], M[1][1]) = (sin r cos p, cos r cos p).
    double w = q.w, x = q.x, y = q.y, z = q.z;
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    if (n == 0.0 || !std::isfinite(n)) return Vec3(0.0f);
    w /= n;
    x /= n;
    y /= n;
    z /= n;
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m01 = 2.0 * (x * y + w * z);
    const double m02 = 2.0 * (x * z - w * y);
    const double m11 = 1.0 - 2.0 * (x * x + z * z);
    const double m20 = 2.0 * (x * z + w * y);
    const double m21 = 2.0 * (y * z - w * x);
    const double m22 = 1.0 - 2.0 * (x * x + y * y);

    // Never negative, so pitch stays within -90..90 before wrapping; looking up by 30 is therefore
    // reported as 330.
    const double cos_pitch = std::sqrt(m01 * m01 + m11 * m11);
    const double pitch = std::atan2(-m21, cos_pitch);
    double yaw = 0.0;
    double roll = 0.0;
    // Below this, m20, m22, m01 and m11 are all close to zero and their angles would be mostly
    // rounding noise.
    if (cos_pitch > 1e-6) {
        yaw = std::atan2(m20, m22);
        roll = std::atan2(m01, m11);
    } else {
        // Straight up or down: only yaw -/+ roll is defined. With roll 0 the right column is
        // (cos y, 0, -sin y).
        yaw = std::atan2(-m02, m00);
    }
    return Vec3(wrap_degrees(pitch), wrap_degrees(yaw), wrap_degrees(roll));
}

Quat angle_axis(float degrees, const Vec3& axis) {
    const Vec3 a = normalized(axis);
    if (a == Vec3(0.0f)) return kIdentity;
    return glm::angleAxis(degrees * kDeg2Rad, a);
}

Quat from_to_rotation(const Vec3& from, const Vec3& to) {
    const Vec3 a = normalized(from);
    const Vec3 b = normalized(to);
    if (a == Vec3(0.0f) || b == Vec3(0.0f)) return kIdentity;
    const float d = glm::dot(a, b);
    // Directions less than about 0.08 degrees apart count as equal.
    if (d >= 1.0f - 1e-6f) return kIdentity;
    if (d <= -1.0f + 1e-6f) {
        // Opposite directions: half a turn about any perpendicular axis; prefer the one closest to
        // up so that turning round on the ground is a pure yaw.
        Vec3 axis = normalized(project_on_plane(kVecUp, a));
        // The projection vanishes when `a` itself points up or down; right is then perpendicular
        // to it.
        if (axis == Vec3(0.0f)) axis = normalized(project_on_plane(kVecRight, a));
        return glm::angleAxis(kPi, axis);
    }
    const Vec3 c = glm::cross(a, b);
    // w = 1 + cos and the cross product of length sin are in the same ratio as the cosine and sine
    // of half the angle, so normalizing gives the rotation without trigonometry. At 90 degrees
    // both are 1 and become about 0.707.
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

Quat look_rotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = normalized(forward);
    if (f == Vec3(0.0f)) return kIdentity;
    const Vec3 side = glm::cross(up, f);
    const float side_len = glm::length(side);
    // `up` is zero or parallel to the view direction and fixes no side, so the shortest turn from
    // forward is used.
    if (side_len < 1e-6f) return from_to_rotation(kVecForward, f);
    const Vec3 right = side / side_len;
    const Vec3 true_up = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, true_up, f)));
}

Quat slerp_unclamped(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, t)); }

Quat slerp(const Quat& a, const Quat& b, float t) { return slerp_unclamped(a, b, clamp01(t)); }

Quat nlerp(const Quat& a, const Quat& b, float t) {
    t = clamp01(t);
    // q and -q are the same rotation; flipping the sign makes the blend go the short way round.
    const Quat end = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(a * (1.0f - t) + end * t);
}

float angle(const Quat& a, const Quat& b) {
    const Quat r = glm::inverse(a) * b;
    const float v = glm::length(Vec3(r.x, r.y, r.z));
    // fabs treats q and -q alike and keeps the result within 0..180.
    return 2.0f * std::atan2(v, std::fabs(r.w)) * kRad2Deg;
}

Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees) {
    const float a = angle(from, to);
    // Equal rotations return here, before the division by `a`. With 90 degrees to go and a limit
    // of 30, t is 1/3.
    if (a == 0.0f || max_degrees >= a) return to;
    return slerp_unclamped(from, to, max_degrees / a);
}

Quat inverse(const Quat& q) { return glm::inverse(q); }

}  // namespace vt
