#pragma once
// A scripted bullet-time shot, bound to a scene or animation event: ShotBullet sets the player's
// bullet time and throws `Bullet` along the camera's forward.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt {
class PlayerAgent;
}

namespace vt::game {

class CustomBulletShot : public Behaviour {
public:
    static constexpr float kShotImpulse = 25.f;

    Ref<GameObject> Bullet;  // carries a RigidBody
    Ref<PlayerAgent> Weapon_;
    Ref<GameObject> MainCam;

    // A missing reference skips its part of the shot.
    void ShotBullet();

    BOOST_DESCRIBE_CLASS(CustomBulletShot, (), (Bullet, Weapon_, MainCam, ShotBullet), (), ())
};

// Presses the UI button on its own object from a scene event, exactly as a tap would.
class CustomButtonClickInvoker : public Behaviour {
public:
    void InvokeButtonClick();

    BOOST_DESCRIBE_CLASS(CustomButtonClickInvoker, (), (InvokeButtonClick), (), ())
};

}  // namespace vt::game
