#pragma once
// The bot's legs: a path on the scene's navigation mesh (engine queries only, nothing moved by
// them) to a goal, followed corner by corner and turned into the movement keys a player holds
// for the direction to go, seen from where the player faces. The path is asked again when the
// goal moves or now and then; a player that makes no headway for a while is unstuck with a jump
// and a step aside.
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/navigation/nav_mesh.h"

namespace vt::app {

// Which of the four movement keys to hold.
struct MoveKeys4 {
    bool forward = false, back = false, left = false, right = false;
    bool jump = false;
    bool any() const { return forward || back || left || right; }
};

class Steering {
public:
    explicit Steering(std::uint32_t seed) : rng_(seed) {}

    // Sets the goal; the path is asked again when it moved more than a metre or a second passed.
    void go_to(const Vec3& goal);
    void stop() { active_ = false; }
    bool active() const { return active_; }
    // The keys to hold this frame for a player at `feet` whose view faces `facing` (horizontal
    // part used). Arrival (within `arrive` metres of the goal, flat distance) stops.
    MoveKeys4 keys(const Vec3& feet, const Vec3& facing, float dt, float arrive = 0.8f);
    // The direction the path leads from the player now (flat, unit), zero when there is none.
    Vec3 heading() const { return heading_; }
    // Whether the goal can be reached on the mesh (a complete path was found the last time).
    bool reachable() const { return status_ == NavPathStatus::complete; }
    // The keys that walk a flat world direction, seen from a facing.
    static MoveKeys4 keys_for(const Vec3& direction, const Vec3& facing);

private:
    void replan(const Vec3& feet);

    Random rng_;
    bool active_ = false;
    Vec3 goal_{0.f}, planned_goal_{0.f};
    NavPath path_;
    NavPathStatus status_ = NavPathStatus::invalid;
    std::size_t corner_ = 0;
    float since_plan_ = 1e9f;
    Vec3 heading_{0.f};
    // Headway: where the player stood when the last check began.
    Vec3 check_from_{0.f};
    float check_age_ = 0;
    float unstick_ = 0;  // seconds left of a side step
    bool unstick_left_ = false;
};

}  // namespace vt::app
