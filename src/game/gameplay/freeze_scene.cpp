/*
 * Holds one enemy in place, clears the screen, slows time as the bullet closes in, then steers the
 * follow camera once the bullet is gone. Freeze(), DisableUIForActionCam() and CustomFire() are
 * separate steps that do not call each other; update() and late_update() work from the state they
 * and the public fields leave. Distance links the two: update() measures it, and late_update()
 * takes a positive value with measuring switched off as the sign that the shot has landed.
 */
#include "game/gameplay/freeze_scene.h"

#include <algorithm>

#include "ai/ai_base.h"
#include "ai/ai_health.h"
#include "engine/animation/animation_controller.h"
#include "engine/animation/skinned_pose.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/navigation/nav_agent.h"
#include "engine/render/camera.h"
#include "engine/render/model_data.h"
#include "engine/reflect/component_registration.h"
#include "game/gameplay/mission_hud.h"
#include "game/gameplay/weapon_access.h"

namespace vt::game {

VT_COMPONENT(FreezeScene, "FreezeScene");

FreezeScene* FreezeScene::Instance() { return SceneSingleton<FreezeScene>::instance(); }

void FreezeScene::start() {
    // Replaces whatever CurrentGun was assigned, even with nothing when the search finds no
    // weapon; without a find hook the assigned one stays.
    if (const WeaponAccess& w = weapon_access(); w.find) CurrentGun = w.find();
}

void FreezeScene::Freeze() {
    if (GameObject* cam = Cam.get()) cam->set_active(true);
    if (const WeaponAccess& w = weapon_access(); w.set_auto_fire_aid) w.set_auto_fire_aid(false);
    if (LookController* look = lockScreen.get()) look->set_enabled(false);
    GameObject* target = TargetEnemy.get();
    if (!target) return;
    if (NavAgent* agent = target->get_component<NavAgent>()) agent->set_enabled(false);
    // The enemy's own agent would go on turning and firing where it stands: the frozen target is
    // still in every way.
    if (AiBase* brain = target->get_component<AiBase>()) brain->set_enabled(false);
    if (AiHealth* health = target->get_component<AiHealth>()) {
        if (AnimationController* animator = health->animator.get()) animator->set_enabled(false);
        // The body must outlast the shot, since late_update() goes on aiming the follow camera at
        // it after the impact.
        health->bodyRemovalDelay = kBodyStays;
    }
}

void FreezeScene::DisableUIForActionCam() {
    if (CanvasGroupManager* g = UI_1.get()) g->DeactiveGroup();
    if (CanvasGroupManager* g = UI_2.get()) g->DeactiveGroup();
    // The player's own HUD (crosshair, hit marker, hurt cue, ammo), the controls and the gun would
    // sit over the shot: off from now to the end.
    run_.hiding = true;
    keep_shot_clear();
}

namespace {

constexpr const char* kPlayerOverlays[] = {"Controls", "Scope Overlay"};
constexpr const char* kGunCamera = "View/Main Camera/Weapon Camera";

void hide(GameObject* o) {
    // Runs every frame during the shot, so an object that is already off is left untouched.
    if (o && o->active_self()) o->set_active(false);
}

}  // namespace

void FreezeScene::keep_shot_clear() {
    if (PlayerAgent* body = Player ? Player.get() : SceneSingleton<PlayerAgent>::instance()) {
        hide(body->hudCanvas.get());
        Transform& t = body->transform();
        for (const char* name : kPlayerOverlays)
            if (Transform* o = t.find(name)) hide(&o->game_object());
        if (Transform* gun = t.find(kGunCamera))
            if (Camera* c = gun->game_object().get_component<Camera>(); c && c->enabled()) c->set_enabled(false);
    }
    if (!run_.mission_hud)
        if (MissionHud* hud = engine().find_object_of_type<MissionHud>()) run_.mission_hud = &hud->game_object();
    hide(run_.mission_hud.get());
}

void FreezeScene::CustomFire() {
    const WeaponAccess& w = weapon_access();
    if (Behaviour* gun = CurrentGun.get(); gun && w.fire) w.fire(*gun);
}

void FreezeScene::update() {
    const GameObject* bullet = Projectile.get();
    const GameObject* target = TargetEnemy.get();
    // Once the bullet is gone nothing is measured and Distance keeps its last value, which
    // late_update() relies on.
    if (!bullet || !target) return;
    if (CalculateDistance) Distance = glm::length(target->transform().position() - bullet->transform().position());
    PlayerAgent* body = Player.get();
    // From 20 down to 15 neither branch runs: a bullet slowed to 0.6 at 25 keeps that speed at 17
    // and drops to 0.1 at 14. A Distance of 0, as before the first measurement, matches neither.
    if (Distance > kSlowBandNear && Distance < kSlowBandFar) {
        if (body) body->bulletTimeSpeed = kSlowSpeed;
    } else if (Distance > 0.f && Distance < kSlowestBand) {
        if (body) body->bulletTimeSpeed = kSlowestSpeed;
        if (LerpCam* follow = LerpCameraScript.get()) follow->Lerp = true;
    }
}

}  // namespace vt::game

namespace vt::game {

void FreezeScene::late_update() {
    if (run_.hiding) keep_shot_clear();
    // After the impact: the bullet's follow camera, left where the bullet struck, watches the body.
    if (CalculateDistance || !(Distance > 0.f)) return;
    LerpCam* follow = LerpCameraScript.get();
    GameObject* target = TargetEnemy.get();
    if (!follow || !target || Projectile.get()) return;
    SkinnedPose* body = target->get_component_in_children<SkinnedPose>();
    const ModelData* model = body ? body->model_data() : nullptr;
    Transform& cam = follow->transform();
    Vec3 at = cam.position();
    // The fallback aim, one unit above the target's origin, stands when there is no skinned model
    // or no bone named Chest.
    Vec3 centre = target->transform().position() + Vec3(0.f, 1.f, 0.f);
    if (model) {
        const glm::mat4& world = body->transform().local_to_world();
        const int chest = body->find_bone("Chest");
        if (chest >= 0) centre = Vec3((world * body->bone_to_model(chest))[3]);
        // Out of reach of every bone (a second pass settles a push that brought it near another).
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t n = 0; n < model->nodes.size(); ++n) {
                const Vec3 bone = Vec3((world * body->bone_to_model(static_cast<int>(n)))[3]);
                Vec3 away = at - bone;
                const float d = glm::length(away);
                if (d >= kKeepOut) continue;
                // A camera sitting on the bone has no direction to be pushed in, and normalising a
                // zero vector gives no usable result, so it backs out against its own view.
                if (d < 1e-4f) away = -cam.forward();
                // The direction is kept and the distance stretched: 0.3 from the bone becomes 0.9.
                // The next bone is tested against the moved point.
                at = bone + glm::normalize(away) * kKeepOut;
            }
        cam.set_position(at);
    }
    const Vec3 to = centre - at;
    if (glm::dot(to, to) < 1e-6f) return;
    const Quat look = look_rotation(to, Vec3(0.f, 1.f, 0.f));
    // At 60 frames a second the step is 3 / 60 = 0.05 of the remaining turn; the clamp keeps a
    // frame longer than a third of a second from turning past the body.
    const float k = std::clamp(kTurnRate * time().delta_time(), 0.f, 1.f);
    cam.set_rotation(glm::normalize(glm::slerp(cam.rotation(), look, k)));
}

}  // namespace vt::game
