/*
 * Turns the bullet's collision into the end of the shot. Only a struck object with an AiHitBox
 * gets the effects, the damage and the end of the slow motion; what must outlive the bullet is
 * detached before the last step destroys it.
 */
#include "game/gameplay/custom_damage.h"

#include "ai/ai_hit_box.h"
#include "engine/audio/clip_field.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/reflect/component_registration.h"
#include "game/gameplay/freeze_scene.h"

namespace vt::game {

VT_COMPONENT(CustomDamage, "CustomDamage");

namespace {
constexpr const char* kFollowCamera = "Camera";
}

void CustomDamage::on_collision_enter(const Collision& collision) {
    GameObject* struck = collision.game_object;
    AiHitBox* box = struck ? struck->get_component<AiHitBox>() : nullptr;
    if (box) {
        if (const GameObject* blood = Blood.get())
            for (const ContactPoint& contact : collision.contacts) engine().instantiate(*blood, contact.point, kIdentity);
        if (SoundSource* source = Source.get()) {
            // As a child it would be destroyed with the bullet and its sound cut off.
            source->transform().set_parent(nullptr, true);
            source->ignore_listener_pause = true;
            if (Death) source->play_one_shot(Death);
        }
        // Dividing by the speed leaves a direction, so the push is 300 however fast the hit; the
        // threshold keeps a near-zero speed out of the division. A relative velocity of (0, 0,
        // -50) gives a push of (0, 0, 300).
        if (const float speed = glm::length(collision.relative_velocity); speed > 1e-3f) {
            const Vec3 at = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
            box->PushAt(at, -collision.relative_velocity / speed * kImpactPush);
        }
        box->DamageByPlayer(kImpactDamage);
        FreezeScene* finish = FreezeScene::Instance();
        if (finish) finish->CalculateDistance = false;
        // The scene is searched only when there is no FreezeScene, not when its Player is empty.
        if (PlayerAgent* body = finish ? finish->Player.get() : engine().find_object_of_type<PlayerAgent>())
            body->bulletTime = false;
        // The shot took the look away from the player; it is given back with the impact.
        if (finish)
            if (LookController* look = finish->lockScreen.get()) look->set_enabled(true);
        if (collision.collider) collision.collider->set_enabled(false);
        if (finish)
            if (LerpCam* follow = finish->LerpCameraScript.get()) follow->Lerp = false;
        if (Transform* camera = transform().find(kFollowCamera)) camera->set_parent(nullptr, true);
    }
    engine().destroy(&game_object());
}

}  // namespace vt::game
