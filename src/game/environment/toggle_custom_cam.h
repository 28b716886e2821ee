#pragma once
// Hands a scripted camera to the player: SwitchCam puts the game back to normal speed, makes
// CameraObject the player mover's cinema camera and toggles the view to it (or back).
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "framework/player_mover.h"

namespace vt::game {

class ToggleCustomCam : public Behaviour {
public:
    Ref<PlayerMover> PlayerScript;
    Ref<GameObject> CameraObject;

    // Without a player mover: one log line, and only the time scale changes.
    void SwitchCam();

    BOOST_DESCRIBE_CLASS(ToggleCustomCam, (), (PlayerScript, CameraObject, SwitchCam), (), ())
};

}  // namespace vt::game
