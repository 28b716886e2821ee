#pragma once
// The still missions' slow-motion finish, from the moment the armed shot hits: it freezes the
// target in its pose, hides the HUD (the UI groups and the player's own HUD canvas), switches to the action camera and slows time further as the
// camera bullet closes in on the target:
//
//   bullet-to-target distance   bullet-time speed
//   20 < d < 35                 0.6
//   0 < d < 15                  0.1, and the follow camera starts easing after the bullet
//   anything else               unchanged
//
// The distance is measured every frame while CalculateDistance is set (from the bullet's launch to
// its impact); after the impact the last distance stays, and so does its speed band, until bullet
// time is switched off.
//
// Once the bullet has struck, the follow camera it leaves behind turns to keep the falling body in
// view and keeps at least kKeepOut from every bone of it, so the shot never ends inside the body.
//
// From the launch on, the shot is the picture: every frame to the end of the scene the player's
// HUD canvas, touch controls and scope overlay, the mission's HUD and the camera that draws the
// player's gun stay off, whatever turns them on again (the weapon's set-up shows the HUD when the
// gun is ready again). The panels that follow the mission (its completion) are not touched.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "framework/look_controller.h"
#include "framework/player_agent.h"
#include "game/environment/lerp_cam.h"
#include "game/scripting/canvas_group_manager.h"

namespace vt::game {

class FreezeScene : public Behaviour {
public:
    static constexpr float kSlowBandFar = 35.f, kSlowBandNear = 20.f, kSlowSpeed = 0.6f;
    static constexpr float kSlowestBand = 15.f, kSlowestSpeed = 0.1f;
    static constexpr float kBodyStays = 15.f;  // seconds the frozen target's body stays after death
    static constexpr float kKeepOut = 0.9f;    // metres between the follow camera and the body's bones
    static constexpr float kTurnRate = 3.f;    // of the follow camera towards the body, per second

    Ref<LookController> lockScreen;
    Ref<GameObject> TargetEnemy;
    Ref<GameObject> Projectile;
    Ref<PlayerAgent> Player;
    float Distance = 0.f;
    bool CalculateDistance = false;
    Ref<LerpCam> LerpCameraScript;
    Ref<GameObject> DummyObject;
    Ref<GameObject> Cam;
    Ref<CanvasGroupManager> UI_1;
    Ref<CanvasGroupManager> UI_2;
    Ref<Behaviour> CurrentGun;  // the scene's weapon
    bool Done = false;

    // The scene's finish (the cached GlobalRefrence), searched for once when none is cached.
    static FreezeScene* Instance();

    void Freeze();
    void DisableUIForActionCam();
    void CustomFire();

    // The kill camera is running (the camera bullet was launched): the HUD and the gun stay hidden.
    bool shot_shown() const { return run_.hiding; }

    void start() override;
    void update() override;
    void late_update() override;

    BOOST_DESCRIBE_CLASS(FreezeScene, (),
                         (lockScreen, TargetEnemy, Projectile, Player, Distance, CalculateDistance, LerpCameraScript,
                          DummyObject, Cam, UI_1, UI_2, CurrentGun, Done, Freeze, DisableUIForActionCam, CustomFire),
                         (), ())

private:
    void keep_shot_clear();

    struct Run {
        Run() = default;
        Run(const Run&) {}
        Run& operator=(const Run&) { return *this; }
        bool hiding = false;
        Ref<GameObject> mission_hud;  // found once
    };
    Run run_;
};

}  // namespace vt::game
