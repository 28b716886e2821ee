#pragma once
// Places the player (doors, scripted moves) and switches the view to a cinema camera and back.
// The toggle alternates: on, the cinema camera object's camera (one like the player's is added
// to an object that has none) is switched on and the player's main camera off, the control group is hidden (transparent, not interactive, letting input through)
// and the weapon's pull is abandoned; off, all of it returns. A toggle with no cinema camera set
// logs a line and does nothing.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace vt {

class Camera;
class LookController;
class PlayerAgent;
class UiGroup;

class PlayerMover : public Behaviour {
public:
    Ref<GameObject> CameraObject;     // the cinema camera
    Ref<Camera> playerCameraComp;     // the player's main camera
    Ref<UiGroup> controlGroup;        // the on-screen controls
    Ref<PlayerAgent> player;          // none: found on the same object
    Ref<LookController> look;         // none: found on the same object

    // Moves the player's object to a position and sets the view (degrees). Non-finite: refused.
    void MovePlayer(const Vec3& position, float yaw_degrees, float pitch_degrees);
    // One call switches to the cinema camera, the next back.
    void ToggleCinemaCamera();
    bool cinema_on() const { return cinema_on_; }

    BOOST_DESCRIBE_CLASS(PlayerMover, (),
                         (CameraObject, playerCameraComp, controlGroup, player, look, ToggleCinemaCamera), (), ())

private:
    void show_controls(bool on);
    bool cinema_on_ = false;
    Ref<Camera> shown_;       // the cinema camera switched on by the last toggle
    bool shown_was_enabled_ = false;
};

}  // namespace vt
