#pragma once
// Moves the player's capsule (the engine's CharacterMover on the same object) from the input
// state: walking relative to where the player faces, sprinting, crouching (lower capsule and eye,
// refused back up under a ceiling), jumping, gravity and a snap to the ground on the way down
// steps and slopes. Publishes the stance and movement flags the weapon reads.
//
// Prone, swimming, climbing and carrying are not simulated: their flags exist and stay as set.
// The weapon sets `hideWeapon`; the inventory clears it when it switches to another weapon.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt {

class CharacterMover;
class InputState;

class PlayerWalker : public Behaviour {
public:
    static constexpr float kFallingThreshold = 0.75f;  // falls shorter than this are not falls

    // --- settings -----------------------------------------------------------------------------
    float walkSpeed = 4.f;       // units per second
    float sprintSpeed = 7.f;
    float crouchSpeed = 2.f;
    float jumpSpeed = 5.f;       // upward speed at take-off
    float gravity = 20.f;        // units per second squared
    float groundSnap = 0.3f;     // how far below the feet the walker looks for ground to stick to
    float standingHeight = 1.8f; // capsule height
    float crouchHeight = 1.1f;
    float standingCamHeight = 1.6f;  // eye height above the feet, standing
    float crouchCamHeight = 0.9f;
    float stanceSpeed = 8.f;     // how fast the eye follows a stance change (1/s)
    bool forwardSprintOnly = true;   // sprint only while moving forward
    bool sprintReload = false;   // reloading allowed while sprinting

    Ref<InputState> input;       // none: found on the same object

    // --- state (read by the weapon) -----------------------------------------------------------
    float inputX = 0;            // strafe input this frame
    float inputY = 0;            // forward input this frame
    bool sprintActive = false;
    bool cancelSprint = false;   // the sprint was ended this frame
    bool moving = false;
    bool crouched = false;
    bool grounded = false;
    bool jumping = false;
    float fallingDistance = 0;   // of the fall under way (or the last one, on its landing frame)
    bool prone = false;
    bool proneRisen = false;
    bool holdingObject = false;
    bool lowerGunForClimb = false;
    bool lowerGunForSwim = false;
    bool holdingBreath = false;  // submerged
    bool hideWeapon = false;
    float midPos = 1.6f;         // the eye height in force (eases between the stance heights)
    float playerHeightMod = 0;   // capsule height minus the standing height

    // Vertical speed and whether a fall of at least the threshold just ended (landing frame).
    float vertical_speed() const { return vertical_speed_; }
    bool landed() const { return landed_; }
    float last_fall() const { return last_fall_; }

    void awake() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(PlayerWalker, (),
                         (walkSpeed, sprintSpeed, crouchSpeed, jumpSpeed, gravity, groundSnap, standingHeight,
                          crouchHeight, standingCamHeight, crouchCamHeight, stanceSpeed, forwardSprintOnly,
                          sprintReload, input, inputX, inputY, sprintActive, cancelSprint, moving, crouched, grounded,
                          jumping, fallingDistance, prone, proneRisen, holdingObject, lowerGunForClimb,
                          lowerGunForSwim, holdingBreath, hideWeapon, midPos, playerHeightMod),
                         (), ())

private:
    bool set_crouch(bool on);
    bool room_to_stand() const;

    CharacterMover* mover_ = nullptr;
    float vertical_speed_ = 0;
    float fall_start_y_ = 0;
    float ground_y_ = 0;         // where the feet last stood
    bool falling_ = false;
    bool landed_ = false;
    float last_fall_ = 0;
    bool warned_ = false;
};

}  // namespace vt
