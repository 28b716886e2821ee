#pragma once
// The main camera's motion, on the main camera (a child of the view node the look tilts):
// - the view node sits at the walker's eye height, following stance changes;
// - the camera's own local rotation is where the weapon's kick lands; it is recovered smoothly
//   back to level, so a kick shows and fades;
// - the field of view eases towards what the sights want (the current weapon's zoomFOV while
//   zoomed, re-read every frame).
// The camera's animation controller takes the camera triggers ("CamIdle", "CamSwitch", the reload
// and melee triggers); their states are art data.
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt {

class AnimationController;
class AimSights;
class Camera;
class PlayerAvatar;
class PlayerWalker;

class PlayerCamera : public Behaviour {
public:
    // --- settings -----------------------------------------------------------------------------
    Ref<GameObject> playerObj;
    Ref<GameObject> weaponObj;        // the weapon holder
    Ref<PlayerAvatar> avatar;
    Ref<AnimationController> cameraAnimator;  // none: found on the same object
    float kickRecovery = 10.f;        // 1/s: how fast a kick returns to level
    float fovSpeed = 10.f;            // 1/s: how fast the field of view follows
    float shakeDegrees = 2.5f;        // the largest turn a full-strength shake gives the view
    float shakeDecay = 4.f;           // 1/s: how fast a shake dies away

    // --- state --------------------------------------------------------------------------------
    bool thirdPerson = false;
    bool rotating = false;
    float zoomDistance = 0;           // third-person camera distance

    // Fires a trigger on the camera's animation controller (none: nothing).
    void CameraTrigger(const std::string& name);
    // Shakes the view (a blast nearby): `strength` 0..1 adds to the shake under way, which turns
    // the view by up to shakeDegrees at random each frame and dies away at shakeDecay.
    void shake(float strength);
    float shake_strength() const { return shake_; }

    void start() override;
    void late_update() override;

    BOOST_DESCRIBE_CLASS(PlayerCamera, (),
                         (playerObj, weaponObj, avatar, cameraAnimator, kickRecovery, fovSpeed, shakeDegrees, shakeDecay,
                          thirdPerson, rotating,
                          zoomDistance, CameraTrigger),
                         (), ())

private:
    Camera* camera_ = nullptr;
    PlayerWalker* walker_ = nullptr;
    AimSights* sights_ = nullptr;
    float shake_ = 0.f;
};

}  // namespace vt
