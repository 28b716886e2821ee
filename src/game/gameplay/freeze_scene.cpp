#include "game/gameplay/freeze_scene.h"

#include "ai/ai_base.h"
#include "ai/ai_health.h"
#include "engine/animation/animation_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/navigation/nav_agent.h"
#include "engine/reflect/component_registration.h"
#include "game/gameplay/weapon_access.h"

namespace vt::game {

VT_COMPONENT(FreezeScene, "FreezeScene");

FreezeScene* FreezeScene::Instance() { return SceneSingleton<FreezeScene>::instance(); }

void FreezeScene::start() {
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
        health->bodyRemovalDelay = kBodyStays;
    }
}

void FreezeScene::DisableUIForActionCam() {
    if (CanvasGroupManager* g = UI_1.get()) g->DeactiveGroup();
    if (CanvasGroupManager* g = UI_2.get()) g->DeactiveGroup();
    // The player's own HUD (crosshair, hit marker, hurt cue, ammo) would sit over the shot.
    if (PlayerAgent* body = Player.get())
        if (GameObject* hud = body->hudCanvas.get()) hud->set_active(false);
}

void FreezeScene::CustomFire() {
    const WeaponAccess& w = weapon_access();
    if (Behaviour* gun = CurrentGun.get(); gun && w.fire) w.fire(*gun);
}

void FreezeScene::update() {
    const GameObject* bullet = Projectile.get();
    const GameObject* target = TargetEnemy.get();
    if (!bullet || !target) return;
    if (CalculateDistance) Distance = glm::length(target->transform().position() - bullet->transform().position());
    PlayerAgent* body = Player.get();
    if (Distance > kSlowBandNear && Distance < kSlowBandFar) {
        if (body) body->bulletTimeSpeed = kSlowSpeed;
    } else if (Distance > 0.f && Distance < kSlowestBand) {
        if (body) body->bulletTimeSpeed = kSlowestSpeed;
        if (LerpCam* follow = LerpCameraScript.get()) follow->Lerp = true;
    }
}

}  // namespace vt::game
