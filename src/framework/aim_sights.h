#pragma once
// Aiming down the sights and the weapon's sway. The zoom button toggles the body's zoomed flag
// while a weapon is in hand and it is neither reloading nor being switched (a weapon may clear the
// flag itself). The field of view wanted now is the current weapon's zoomFOV while zoomed (read
// afresh every frame: it may change while zoomed), else `defaultFov`.
//
// `reloading` is the shared reloading state: the weapon sets and clears it; everything else in
// the framework only reads it.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt {

class PlayerAgent;
class CamAndWeapAnims;

class AimSights : public Behaviour {
public:
    // --- settings -----------------------------------------------------------------------------
    float defaultFov = 60.f;
    float swayAmount = 0.02f;     // side sway per degree of turn
    float swaySpeed = 6.f;        // how fast the sway follows (1/s)
    float bobScaleZ = 1.f;        // weapon-angle bob scale (roll)
    Ref<PlayerAgent> player;      // none: found above
    Ref<CamAndWeapAnims> camAndWeapAnims;

    // --- state --------------------------------------------------------------------------------
    bool reloading = false;
    float climbOffset = 0;        // written by the weapon while climbing
    float sideMove = 0;           // sway side value, -1..1

    // The field of view the camera should head for now.
    float target_fov() const;

    void update() override;

    BOOST_DESCRIBE_CLASS(AimSights, (),
                         (defaultFov, swayAmount, swaySpeed, bobScaleZ, player, camAndWeapAnims, reloading,
                          climbOffset, sideMove),
                         (), ())

private:
    PlayerAgent* body() const;
};

}  // namespace vt
