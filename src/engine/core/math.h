#pragma once
// Scalar, vector and rotation helpers in the world's conventions.
//
// The world is left-handed: +X right, +Y up, +Z forward. Rotations are glm quaternions and a
// vector is rotated with `q * v`. Euler angles are in degrees, stored as (pitch about X, yaw about
// Y, roll about Z) and applied roll first, then pitch, then yaw: q = yaw * pitch * roll, each the
// ordinary glm rotation about its axis. With these conventions a positive pitch looks down
// (forward (0,0,1) pitched +90 becomes (0,-1,0)), a positive yaw turns right (yaw +90 turns forward
// into +X), and the right vector of a forward (fx, 0, fz) is (fz, 0, -fx).
//
// Note: `glm::quat q;` is left uninitialised by glm; start from `kIdentity` instead.
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vt {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Color = glm::vec4;  // r, g, b, a in 0..1

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline const Vec3 kVecZero{0.0f, 0.0f, 0.0f};
inline const Vec3 kVecOne{1.0f, 1.0f, 1.0f};
inline const Vec3 kVecRight{1.0f, 0.0f, 0.0f};
inline const Vec3 kVecUp{0.0f, 1.0f, 0.0f};
inline const Vec3 kVecForward{0.0f, 0.0f, 1.0f};
inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z

// ---- Scalars ----

float clamp(float v, float lo, float hi);
int clamp(int v, int lo, int hi);
float clamp01(float v);

// a + (b - a) * t with t clamped to 0..1; the unclamped form extrapolates.
float lerp(float a, float b, float t);
float lerp_unclamped(float a, float b, float t);
// Where v lies between a and b, clamped to 0..1; 0 when a == b.
float inverse_lerp(float a, float b, float v);
// Steps from current towards target by at most max_delta, never past it.
float move_towards(float current, float target, float max_delta);

// t wrapped into [0, length).
float repeat(float t, float length);
// t bouncing between 0 and length.
float ping_pong(float t, float length);

// Shortest signed difference from current to target, in degrees, in (-180, 180].
float delta_angle(float current, float target);
// Interpolates the short way round; t clamped to 0..1. The result is not wrapped.
float lerp_angle(float a, float b, float t);
// move_towards for angles: takes the short way round and lands exactly on target (as given, not
// wrapped) once within max_delta.
float move_towards_angle(float current, float target, float max_delta);

// True when a and b are equal up to a relative tolerance of 1e-6 (with a tiny absolute floor so
// that values near zero still compare).
bool approximately(float a, float b);
// 1 for zero and positive values, -1 for negative ones.
float sign(float v);

// Rounds to the nearest integer, halves to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2,
// -0.5 -> -0. Independent of the floating-point rounding mode.
float round_half_even(float v);
// The same as an int; values beyond the int range saturate, NaN gives 0.
int round_half_even_int(float v);

// Critically damped spring towards target (a smooth follow that never overshoots). `velocity` is
// the caller's state, read and updated each call; smooth_time is roughly the time to reach the
// target; the speed is limited to max_speed. With delta_time <= 0 nothing moves.
//   smooth_damp(current, target, velocity, smooth_time, delta_time)
//   smooth_damp(current, target, velocity, smooth_time, max_speed, delta_time)
float smooth_damp(float current, float target, float& velocity, float smooth_time, float max_speed,
                  float delta_time);
float smooth_damp(float current, float target, float& velocity, float smooth_time, float delta_time);
Vec3 smooth_damp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time,
                 float max_speed, float delta_time);
Vec3 smooth_damp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time,
                 float delta_time);
// smooth_damp for angles in degrees, the short way round. The result is not wrapped.
float smooth_damp_angle(float current, float target, float& velocity, float smooth_time, float max_speed,
                        float delta_time);
float smooth_damp_angle(float current, float target, float& velocity, float smooth_time,
                        float delta_time);

// ---- Vectors ----

// Unsigned angle between two directions in degrees, 0..180; 0 if either is zero.
float angle(const Vec3& from, const Vec3& to);
// The angle from `from` to `to`, positive when the turn is clockwise seen looking along `axis`
// (so a turn from forward to right about up is +90, like a positive yaw).
float signed_angle(const Vec3& from, const Vec3& to, const Vec3& axis);
float distance(const Vec3& a, const Vec3& b);
// v with its component along normal removed (normal need not be unit; a zero normal returns v).
Vec3 project_on_plane(const Vec3& v, const Vec3& normal);
// Mirrors direction off a plane with the given unit normal.
Vec3 reflect(const Vec3& direction, const Vec3& normal);
// v shortened to at most max_length.
Vec3 clamp_magnitude(const Vec3& v, float max_length);
// Unit vector in the direction of v; a zero (or nearly zero, below 1e-5) vector stays zero.
Vec3 normalized(const Vec3& v);
Vec3 move_towards(const Vec3& current, const Vec3& target, float max_distance_delta);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
Vec3 lerp_unclamped(const Vec3& a, const Vec3& b, float t);

// ---- Rotations ----

// From Euler angles in degrees (x pitch, y yaw, z roll).
Quat euler(const Vec3& degrees);
Quat euler(float pitch, float yaw, float roll);
// Back to Euler angles, each in [0, 360). Pitch proper lies in -90..90 (read as 270..360 and
// 0..90). Looking straight up or down, yaw and roll are one freedom: roll reads as 0.
Vec3 to_euler(const Quat& q);
Quat angle_axis(float degrees, const Vec3& axis);

// The rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
// A zero forward gives the identity; a forward parallel to up (or a zero up) falls back to the
// shortest rotation from +Z onto forward.
Quat look_rotation(const Vec3& forward, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));
// Shortest rotation taking direction `from` onto `to`; identity if either is zero.
Quat from_to_rotation(const Vec3& from, const Vec3& to);

// Spherical interpolation the short way round; t clamped to 0..1 (the unclamped form extrapolates).
Quat slerp(const Quat& a, const Quat& b, float t);
Quat slerp_unclamped(const Quat& a, const Quat& b, float t);
// Normalised linear interpolation the short way round, t clamped to 0..1. Cheaper than slerp,
// same endpoints, not constant speed.
Quat nlerp(const Quat& a, const Quat& b, float t);
// Angle in degrees of the rotation taking a to b, 0..180.
float angle(const Quat& a, const Quat& b);
// Turns from towards to by at most max_degrees, never past it.
Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees);
Quat inverse(const Quat& q);

}  // namespace vt
