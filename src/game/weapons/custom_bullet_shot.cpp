/*
 * Two small targets for scene events: one starts bullet time and pushes a bullet, the other
 * presses a button on its own object.
 */
#include "game/weapons/custom_bullet_shot.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/button.h"
#include "framework/player_agent.h"

namespace vt::game {

VT_COMPONENT(CustomBulletShot, "CustomBulletShot");
VT_COMPONENT(CustomButtonClickInvoker, "CustomButtonClickInvoker");

void CustomBulletShot::ShotBullet() {
    // Done before the checks below, so bullet time starts even when the bullet or camera is
    // missing.
    if (PlayerAgent* agent = Weapon_.get()) agent->bulletTime = true;
    GameObject* bullet = Bullet.get();
    const GameObject* cam = MainCam.get();
    RigidBody* body = bullet ? bullet->get_component<RigidBody>() : nullptr;
    if (!body || !cam) return;
    // An impulse changes the velocity at once by impulse over mass: 25 on a body of mass 5 adds a
    // speed of 5 to whatever it already has.
    body->add_force(cam->transform().forward() * kShotImpulse, ForceMode::impulse);
}

void CustomButtonClickInvoker::InvokeButtonClick() {
    if (Button* button = get_component<Button>()) button->press();
}

}  // namespace vt::game
