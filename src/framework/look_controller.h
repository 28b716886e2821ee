#pragma once
// Turns the player with the input state's look amounts: yaw turns the player object, pitch tilts
// the view node (clamped to ±80°, positive looks up, as the weapon reads it). Recoil offsets the weapon adds
// (`recoilX` turns right, `recoilY` climbs) are added to the view and recovered smoothly to zero.
// Disabling the component freezes the view where it is. The yaw starts as the object was placed.
//
// Sensitivity is the player's setting kept in the store under "LookSensitivity" (default 1,
// clamped to 0.1..10), read when the component starts and by ReloadSensitivity().
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt {

class InputState;
class Transform;

inline constexpr const char* kLookSensitivityKey = "LookSensitivity";

class LookController : public Behaviour {
public:
    static constexpr float kPitchLimit = 80.f;

    // --- settings -----------------------------------------------------------------------------
    Ref<InputState> input;        // none: found on the same object
    Ref<GameObject> pitchNode;    // the node tilted by pitch (the camera's parent)
    float recoilRecovery = 8.f;   // 1/s: how fast recoil offsets return to zero

    // --- state --------------------------------------------------------------------------------
    float yaw = 0;                // degrees, positive turns right
    float pitch = 0;              // degrees, positive looks up; the weapon reads it
    float recoilX = 0;            // degrees right
    float recoilY = 0;            // degrees up
    bool deadzoneAiming = false;
    float sensitivity = 1.f;

    // Sets the view at once (yaw turns the object, pitch is clamped). Non-finite: ignored.
    void SetLook(float yaw_degrees, float pitch_degrees);
    void ReloadSensitivity();
    // The view's pitch with the recoil applied (clamped).
    float view_pitch() const;
    float view_yaw() const { return yaw + recoilX; }

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(LookController, (),
                         (input, pitchNode, recoilRecovery, yaw, pitch, recoilX, recoilY, deadzoneAiming, sensitivity,
                          ReloadSensitivity),
                         (), ())

private:
    void apply();
};

}  // namespace vt
