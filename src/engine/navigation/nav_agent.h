#pragma once
// An object that walks the navigation mesh towards a destination, avoiding the other agents.
//
// Setting a destination starts planning; the path is ready after the next frame's navigation
// step (longer paths may take a few frames, `path_pending()` tells). Every frame, in game time,
// the navigation system moves the object's transform along the path on the ground of the mesh;
// at a time scale of 0 it stands still. A disabled agent (or one whose object is inactive) stops
// at once where it is and keeps its destination; enabled again, it walks on.
// Moving the transform from code places the agent at the new spot (on the mesh) and keeps its path.
#include <limits>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/navigation/nav_mesh.h"

namespace vt {

class NavigationSystem;

class NavAgent : public Behaviour {
public:
    float speed = 3.5f;             // top speed, m/s
    float angular_speed = 120.0f;   // turn rate towards the walking direction, degrees/s
    float acceleration = 8.0f;      // m/s², also used to brake
    float stopping_distance = 0.0f; // stops this far (along the path) before the destination
    bool auto_braking = true;       // slow down when nearing the destination; off: arrive at full speed
    float radius = 0.5f;            // for avoiding other agents
    float height = 2.0f;
    bool update_rotation = true;    // turn the object towards where it walks

    // Heads for the mesh point nearest `target` (the nearest reachable one if the target cannot be
    // reached). False, and nothing changes, when the agent is disabled, is not on a mesh, or no
    // mesh point lies within the settings' snap distance of `target`.
    bool set_destination(const Vec3& target);
    // The mesh point the agent heads for (or headed for last).
    const Vec3& destination() const { return run_.destination; }
    void reset_path();

    bool path_pending() const;
    bool has_path() const;
    NavPathStatus path_status() const;
    // Length of the rest of the path; 0 without a path, infinite while a path is pending.
    float remaining_distance() const;

    bool is_stopped() const { return run_.stopped; }
    // Stopped agents brake to a standstill and keep their path; cleared, they walk on.
    void set_is_stopped(bool stopped) { run_.stopped = stopped; }

    // Puts the agent at the mesh point nearest `position` (within the placement distance); drops
    // its path. False, and nothing changes, when there is no such point.
    bool warp(const Vec3& position);
    Vec3 velocity() const;
    bool is_on_nav_mesh() const { return run_.slot >= 0; }

    // A path from the agent's position, without walking it.
    NavPathStatus calculate_path(const Vec3& target, NavPath& out) const;

    void on_enable() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(NavAgent, (),
                         (speed, angular_speed, acceleration, stopping_distance, auto_braking, radius, height,
                          update_rotation, set_destination, reset_path, set_is_stopped, warp),
                         (), ())

private:
    friend class NavigationSystem;

    // Run-time state; a copied agent starts afresh.
    struct Run {
        Run() = default;
        Run(const Run&) {}
        Run& operator=(const Run&) { return *this; }

        NavigationSystem* system = nullptr;
        int slot = -1;                 // crowd slot, -1 when not on a mesh
        Vec3 destination{0.0f};
        Vec3 written{0.0f};            // position last given to the transform
        Vec3 end{0.0f};                // where the path ended when the agent arrived
        bool requested = false;        // a destination is set and not yet reached
        bool has_path = false;
        bool arrived = false;
        bool partial = false;
        bool stopped = false;
        bool warned = false;           // the agent's placement failure is logged
        float end_gap = std::numeric_limits<float>::infinity();  // partial path: end to destination
        mutable float remaining = 0.0f;
        mutable bool remaining_valid = false;
        // Length of the path beyond the last corner in view, and what it was measured for.
        mutable float tail = 0.0f;
        mutable Vec3 tail_from{0.0f}, tail_to{0.0f};
        mutable unsigned tail_last_poly = 0;
        mutable int tail_polys = -1;
    };
    Run run_;
};

}  // namespace vt
