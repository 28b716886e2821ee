/*
 * Restores normal time speed before looking for the player mover, then gives the mover its camera
 * before toggling, so that the toggle already finds the new CameraObject in place.
 */
#include "game/environment/toggle_custom_cam.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(ToggleCustomCam, "ToggleCustomCam");

void ToggleCustomCam::SwitchCam() {
    time().set_time_scale(1.f);
    PlayerMover* mover = PlayerScript.get();
    if (!mover) {
        logf("'{}': ToggleCustomCam has no player mover", game_object().name());
        return;
    }
    mover->CameraObject = CameraObject;
    mover->ToggleCinemaCamera();
}

}  // namespace vt::game
