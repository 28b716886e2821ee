#pragma once
// The bot in a mission map. Each frame it reads the world (the mission's listed targets, their
// hit boxes, the player's view, health and weapon, the navigation mesh, the screen's buttons) and
// answers only with input through the hands:
// - a screen's button: the objective panel's start, the health offer's refill, the pause panel's
//   resume;
// - the nearest living listed target (of the mission's kill counters): walked to on the mesh until
//   it is in sight and in the weapon's reach, then aimed at (head or chest, see Tactics), fired at
//   while the crosshair rests on it, zoomed at with a scoped gun;
// - reload when the clip is empty, or low with nothing in sight;
// - cover when hurt: a nearby point of the mesh that the threat cannot see, held for a while;
// - with no target in sight, the current checkpoint of a route still to walk;
// - with no target alive and no route (a wave on its way), a slow look around.
// It is done once the results panel has counted up (its continue button shows).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/autoplay_aim.h"
#include "app/autoplay_mission.h"
#include "app/autoplay_screen.h"
#include "app/autoplay_steering.h"
#include "app/autoplay_tactics.h"
#include "engine/core/ref.h"

namespace vt {
class GameObject;
class PlayerAgent;
}

namespace vt::app {

class AutoplayInput;

struct MissionResult {
    bool completed = false;
    double seconds = 0;  // of game time from the map's start to the mission's end
    int kills = 0;
    int headshots = 0;
};

class MapDriver {
public:
    MapDriver(const MissionId& mission, std::uint32_t seed);

    // One frame in the map. `now` is the game's unscaled time since the map loaded, `dt` the frame.
    void think(AutoplayInput& hands, double now, float dt);

    const std::optional<MissionResult>& result() const { return result_; }

private:
    struct Target {
        Ref<GameObject> object;
        Vec3 aim{0.f};   // the point aimed at
        Vec3 feet{0.f};
        float distance = 0;
        bool visible = false;
    };

    bool press_screen_buttons(AutoplayInput& hands);
    bool pick_target(const Vec3& eye, const Vec3& feet, bool scoped, Target& out);
    bool aim_point(GameObject& target, const Vec3& eye, bool scoped, Vec3& out) const;
    bool in_sight(GameObject& target, const Vec3& eye, const Vec3& point) const;
    bool crosshair_on(GameObject& target, const Vec3& eye, const Vec3& forward) const;
    bool find_cover(const Vec3& feet, const Vec3& threat, Vec3& out) const;
    // The current checkpoint of a route still to walk, and how near counts as there.
    bool checkpoint(Vec3& out, float& arrive) const;
    void fight(AutoplayInput& hands, float dt);
    // The position of a bullet hole that appeared since the last look, if one did.
    bool newest_mark(Vec3& out);
    // Compares the hole the last shot left with where the view pointed (see shot_offset_).
    void learn_from_impact();
    void set_zoom(AutoplayInput& hands, const PlayerAgent* body, bool on);

    MissionId mission_;
    Tactics tactics_;
    Aim aim_;
    Steering steering_;
    ScreenReader screen_;
    std::optional<MissionResult> result_;
    std::optional<double> ended_at_;
    double now_ = 0, next_tap_ = 0;
    Ref<GameObject> target_;
    bool fire_toggle_ = false;
    bool zoom_pressed_ = false;
    Vec3 last_muzzle_{0.f};    // the gun's direction the frame before
    // How the gun shoots off the view (degrees of yaw and pitch), learnt from where shots land.
    Vec2 shot_offset_{0.f};
    Vec3 shot_eye_{0.f}, shot_view_{0.f};
    int shot_frames_ = 0;      // frames left to find the last shot's hole
    float blocked_ = 0;        // seconds the target has been in sight without a clear shot
    bool other_part_ = false;  // aiming at the other part of the body than the rule says
    float hidden_for_ = 0;     // seconds the target has been out of sight
    bool perched_ = false;     // staying on the vantage point this frame
    std::vector<std::pair<const GameObject*, Vec3>> marks_;
    float covering_ = 0;       // seconds left in cover
    float cover_rest_ = 0;     // seconds before cover may be taken again
    float trace_ = 0;          // seconds since the last line of the bot's state in the log
};

}  // namespace vt::app
