#pragma once
// The bot's aim: it turns the view towards a point the way a person drags it, not by setting the
// view. Each frame the view turns by a share of what is left to turn (a reaction of about a tenth
// of a second), never faster than a person's turn rate; the point aimed at wanders around the
// wanted one by a small error that is drawn again every few tenths of a second and shrinks while
// the view rests on the target. The turn comes out as a mouse movement in pixels.
#include "engine/core/math.h"
#include "engine/core/random.h"

namespace vt::app {

struct AimSettings {
    float turn_rate = 240.f;       // degrees per second at most
    float reaction = 0.10f;        // seconds: time constant of closing the gap
    float error_degrees = 1.2f;    // spread of the aiming error when the aim is fresh
    float settled_error = 0.25f;   // spread once the view has rested on the target a while
    float redraw_seconds = 0.35f;  // how often the error is drawn again
};

class Aim {
public:
    explicit Aim(std::uint32_t seed, AimSettings settings = {}) : rng_(seed), settings_(settings) {}

    // The pixels to drag this frame so that a view at `eye` looking along `forward` turns towards
    // `target`. `degrees_per_pixel` is how far the game turns the view per pixel of drag.
    // `magnification` (the view's zoom, 1 without) shrinks the error: through a scope a person
    // aims that much finer.
    Vec2 drag_towards(const Vec3& eye, const Vec3& forward, const Vec3& target, float degrees_per_pixel, float dt,
                      float magnification = 1.f);
    // The pixels to turn the view to a yaw (degrees) and pitch (degrees, positive up).
    Vec2 drag_to_angles(const Vec3& forward, float yaw, float pitch, float degrees_per_pixel, float dt);

    // The angle in degrees between the view and the target point (without the error).
    static float off_target(const Vec3& eye, const Vec3& forward, const Vec3& target);
    // Yaw (degrees, positive right of +Z) and pitch (degrees, positive up) of a direction.
    static float yaw_of(const Vec3& d);
    static float pitch_of(const Vec3& d);

    // A new target: the error starts fresh.
    void retarget();

private:
    Random rng_;
    AimSettings settings_;
    Vec2 error_{0.f};    // degrees (yaw, pitch)
    float error_age_ = 1e9f;
    float settled_ = 0;  // seconds the view has been near the target
};

}  // namespace vt::app
