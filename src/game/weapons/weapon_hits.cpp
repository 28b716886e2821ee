// Hit resolution: where each pellet of a shot goes and what it does to what it strikes.
//
// Geometry of a pellet (world space, the camera is the main camera):
//   chest point    player position + player up x 0.8
//   camera offset  distance from the camera to the chest point
//   body offset    distance from the player to the camera x 0.9
// A firearm pellet is cast from the camera along the spray (or, with dead-zone aiming, along the
// weapon's look direction + spray); a pellet striking water goes on from the surface against the
// liquid mask and hurts what lies beyond without a second effect. A struck object first gets a
// push, then its receiver by layer (13 NPCs, 1 breakables, 0 props, mines and enemy hit boxes; a
// scripted damage receiver on any layer comes before all of them), then the impact effect and a
// bullet mark; flesh shows at most three impacts per shot.
#include <cmath>

#include "ai/ai_health.h"
#include "ai/ai_hit_box.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/core/log.h"
#include "framework/combat/arrow_projectile.h"
#include "framework/combat/breakable_prop.h"
#include "framework/combat/explosive_prop.h"
#include "framework/combat/falling_prop.h"
#include "framework/combat/grenade_projectile.h"
#include "framework/combat/impact_effects.h"
#include "framework/combat/land_mine.h"
#include "framework/combat/npc_brain.h"
#include "framework/combat/npc_health.h"
#include "framework/combat/npc_hit_zone.h"
#include "framework/combat/object_pool.h"
#include "framework/look_controller.h"
#include "framework/player_agent.h"
#include "framework/player_camera.h"
#include "framework/player_walker.h"
#include "game/enemies/custom_damage_system.h"
#include "game/gameplay/freeze_scene.h"
#include "game/gameplay/play_action_cam.h"
#include "game/weapons/weapon_behavior.h"

namespace vt::game {

namespace {

constexpr int kNpcLayer = 13, kBreakableLayer = 1, kDefaultLayer = 0;
constexpr float kChestHeight = 0.8f;
constexpr float kBodyOffsetShare = 0.9f;
constexpr float kMissAimDistance = 20.f;
constexpr int kMostFleshImpacts = 3;
constexpr float kFleshImpactPullBack = 0.2f;
constexpr float kMeleeRadiusShare = 0.3f;
constexpr int kCameraBulletPool = 19;
constexpr float kActionShotFireRate = 0.101f;
constexpr float kActionShotKill = 500.f;

// The tag that decides water and flesh: the body's object when the collider belongs to one.
const std::string& struck_tag(const RaycastHit& hit) {
    if (hit.rigid_body) return hit.rigid_body->game_object().tag();
    static const std::string none;
    return hit.collider ? hit.collider->game_object().tag() : none;
}

// The camera bullet flies at the hit box that started the finish. A fresh spray would
// miss a head at a hundred metres now and then, and the target would stay frozen with the look
// taken away.
Vec3 toward_struck_box(const FreezeScene& finish, const Vec3& from, const Vec3& spray) {
    const GameObject* box = finish.DummyObject.get();
    if (!box) return spray;
    const Vec3 to = box->transform().position() - from;
    const float length = glm::length(to);
    return length > 1e-4f ? to / length * glm::length(spray) : spray;
}

}  // namespace

void WeaponBehavior::notify_hit(bool killed) {
    if (PlayerAgent* agent = rt_.links.agent.get()) agent->report_hit(killed);
}

// ----- one pellet -------------------------------------------------------------------------------

void WeaponBehavior::resolve_pellet(const Vec3& spray) {
    const Transform* cam = rt_.links.camera.get();
    const PlayerAgent* agent = rt_.links.agent.get();
    if (!cam || !agent) return;
    const Vec3 chest = agent->transform().position() + agent->transform().up() * kChestHeight;
    const Vec3 cam_pos = cam->position(), cam_fwd = cam->forward();
    const float camera_offset = glm::length(chest - cam_pos);
    RaycastHit aim;
    const Vec3 aim_point = physics_queries().raycast(cam_pos + cam_fwd * camera_offset, cam_fwd + spray, aim,
                                                     {.max_distance = range, .layers = bulletMask})
                               ? aim.point
                               : cam_pos + (cam_fwd + spray) * kMissAimDistance;
    const Vec3 to_aim = aim_point - chest;
    lookDirection = glm::length(to_aim) > 1e-5f ? glm::normalize(to_aim) : Vec3(0.f);

    if (projectilePoolIndex != 0 && !meleeActive) {
        launch_projectile(spray);
        return;
    }
    if (is_melee() || meleeActive) {
        rangeAmt = meleeActive ? offhandMeleeRange : range;
        melee_cast(spray);
        return;
    }
    cast_firearm_pellet(spray);
}

void WeaponBehavior::cast_firearm_pellet(const Vec3& spray) {
    const Transform* cam = rt_.links.camera.get();
    const Vec3 cam_pos = cam->position();
    const QueryFilter shot{.max_distance = range, .layers = bulletMask};
    RaycastHit hit;
    Vec3 along;
    bool struck = false;
    if (third_person()) {
        const PlayerAgent* agent = rt_.links.agent.get();
        const Vec3 chest = agent->transform().position() + agent->transform().up() * kChestHeight;
        if (!physics_queries().raycast(chest, lookDirection, hit, shot)) return;
        if (hit.distance < 1.5f) {
            along = lookDirection;
            struck = true;
        } else {
            const float body_offset = glm::length(cam_pos - agent->transform().position()) * kBodyOffsetShare;
            along = cam->forward() + spray;
            struck = physics_queries().raycast(cam_pos + cam->forward() * body_offset, along, hit, shot);
        }
    } else {
        const Vec3 cast = dead_zone_aiming() ? weaponLookDirection + spray : spray;
        along = weaponLookDirection + spray;
        struck = physics_queries().raycast(cam_pos, cast, hit, shot);
    }
    if (struck) {
        HitObject(hit, along, false);
        if (struck_tag(hit) == "Water") {
            RaycastHit beyond;
            if (physics_queries().raycast(hit.point, spray, beyond, {.max_distance = range, .layers = liquidMask}))
                HitObject(beyond, along, true);
        }
    }
    if (useTracers) start_routine("EmitTracers", EmitTracers(spray));
}

// A swing: a thin sphere first, then a ray of the reach, both along the look (first person) or the
// camera (third person).
void WeaponBehavior::melee_cast(const Vec3& spray) {
    const Transform* cam = rt_.links.camera.get();
    const CapsuleCollider* capsule = rt_.links.capsule.get();
    const PlayerWalker* walker = rt_.links.walker.get();
    const float radius = (capsule ? capsule->radius() : 0.4f) * kMeleeRadiusShare;
    const float height = walker ? walker->playerHeightMod : 0.f;
    const Vec3 along = third_person() ? cam->forward() : weaponLookDirection + spray;
    const Vec3 push = third_person() ? cam->forward() : spray;
    // In third person the swing also spans the camera's distance behind the player.
    const PlayerCamera* view = rt_.links.player_camera.get();
    const float reach = rangeAmt + (third_person() && view ? view->zoomDistance : 0.f);
    RaycastHit hit;
    if (physics_queries().sphere_cast(cam->position(), radius, along, hit,
                                      {.max_distance = reach + rangeAmt * height * 0.5f, .layers = bulletMask}) ||
        physics_queries().raycast(cam->position(), along, hit, {.max_distance = reach, .layers = bulletMask}))
        HitObject(hit, push, false);
}

// ----- projectiles ------------------------------------------------------------------------------

void WeaponBehavior::launch_projectile(const Vec3& spray) {
    ObjectPool* pool = ObjectPool::Instance();
    const Transform* cam = rt_.links.camera.get();
    if (!pool) {
        logf("'{}': no object pool for the weapon's projectiles", game_object().name());
        return;
    }
    const float spawn = dead_zone_aiming() ? 0.5f : projSpawnForward;
    GameObject* shot = pool->SpawnPooledObj(projectilePoolIndex, cam->position() + BulletSpawnOffset + cam->forward() * spawn,
                                            cam->rotation());
    if (!shot) return;
    projectile = shot;
    Vec3 along = spray;
    if (!third_person())
        if (PlayActionCam* flags = PlayActionCam::Instance(); flags && flags->FirstBullet) {
            CamBullet = shot;
            flags->FirstBullet = false;
            if (FreezeScene* finish = FreezeScene::Instance()) {
                finish->Projectile = shot;
                finish->CalculateDistance = true;
                finish->DisableUIForActionCam();
                along = toward_struck_box(*finish, shot->transform().position(), spray);
            }
        }
    Collider* own = shot->get_component<Collider>();
    if (CapsuleCollider* capsule = rt_.links.capsule.get(); own && capsule) physics_world().ignore_collision(*own, *capsule);
    if (ArrowProjectile* arrow = shot->get_component<ArrowProjectile>()) {
        arrow->InitializeProjectile();
        arrow->damageAddAmt = arrow->damageAdd * fireHoldMult;
        arrow->velFactor = fireHoldMult;
        arrow->objectPoolIndex = projectilePoolIndex;
        // Hidden for a moment where it would show inside the view: a near clip plane that close, or
        // the camera behind the player.
        const Camera* lens = cam->game_object().get_component<Camera>();
        const bool close_view = (lens && lens->near_clip_plane < 0.1f) || third_person();
        arrow->visibleDelay = close_view && !dead_zone_aiming() ? 0.2f : 0.f;
    }
    RigidBody* body = shot->get_component<RigidBody>();
    projBody = body;
    if (body) {
        body->set_velocity(Vec3(0.f));
        body->set_angular_velocity(Vec3(0.f));
        projectileForceAmt = pullProjectileForce ? projectileForce * fireHoldMult + minimumProjForce : projectileForce;
        body->add_force((third_person() ? cam->forward() : along) * projectileForceAmt, ForceMode::impulse);
        if (projRotUp > 0 || projRotSide > 0) {
            body->set_max_angular_velocity(10.f);
            body->add_relative_torque(Vec3(0.f, 1.f, 0.f) * random::range(projRotSide, 1.5f * projRotSide));
            body->add_relative_torque(Vec3(1.f, 0.f, 0.f) * random::range(projRotUp, 1.5f * projRotUp));
        }
    }
    if (GrenadeProjectile* grenade = shot->get_component<GrenadeProjectile>())
        grenade->fuseTimeAmt = fuseTime * (1.f - fireHoldMult) + 0.2f;
    fireHoldTimer = 0;
    fireHoldMult = 0;
}

// ----- what a pellet does to what it strikes ------------------------------------------------------

void WeaponBehavior::HitObject(const RaycastHit& hit, const Vec3& directionArg, bool isSecondCast) {
    if (!hit.collider) return;
    GameObject& struck = hit.collider->game_object();
    if (RigidBody* body = hit.rigid_body; body && body->use_gravity())
        body->add_force_at_position(directionArg * static_cast<float>(force) / (vt::time().fixed_delta_time() * 100.f), hit.point);
    damageAmt = meleeActive ? offhandMeleeDamage : damage;
    const Transform* cam = rt_.links.camera.get();
    const Vec3 cam_pos = cam ? cam->position() : transform().position();

    if (CustomDamageSystem* target = struck.get_component<CustomDamageSystem>()) {
        target->ApplyDamage(damageAmt);
        notify_hit();
    }
    switch (struck.layer()) {
        case kNpcLayer:
            if (NpcHealth* npc = struck.get_component<NpcHealth>())
                if (NpcBrain* brain = struck.get_component<NpcBrain>(); brain && brain->enabled()) {
                    npc->ApplyDamage(damageAmt, directionArg, cam_pos, &transform(), true, false, nullptr, 0.f);
                    notify_hit(npc->dead);
                }
            if (NpcHitZone* zone = struck.get_component<NpcHitZone>(); zone && zone->brain_enabled()) {
                zone->ApplyDamage(damageAmt, directionArg, cam_pos, &transform(), true, false);
                const NpcHealth* health = zone->health();
                notify_hit(health && health->dead);
            }
            break;
        case kBreakableLayer:
            if (BreakableProp* prop = struck.get_component<BreakableProp>()) {
                prop->ApplyDamage(damageAmt);
                notify_hit();
            }
            break;
        case kDefaultLayer:
            if (FallingProp* prop = struck.get_component<FallingProp>()) {
                prop->ApplyDamage(damageAmt);
                notify_hit();
            }
            if (BreakableProp* prop = struck.get_component<BreakableProp>()) {
                prop->ApplyDamage(damageAmt);
                notify_hit();
            } else if (ExplosiveProp* barrel = struck.get_component<ExplosiveProp>()) {
                barrel->ApplyDamage(damageAmt);
                notify_hit();
            } else if (LandMine* mine = struck.get_component<LandMine>()) {
                mine->ApplyDamage(damageAmt);
                notify_hit();
            } else if (AiHitBox* box = struck.get_component<AiHitBox>()) {
                if (!start_action_shot(struck)) {
                    // The shot's push reaches the body that falls (or lies) with it.
                    if (const float len = glm::length(directionArg); len > 1e-6f)
                        box->PushAt(hit.point, directionArg / len * static_cast<float>(force));
                    box->DamageByPlayer(damageAmt);
                    const AiHealth* health = box->enemy_health();
                    notify_hit(health && health->dead());
                }
            }
            break;
        default:
            break;
    }
    if (isSecondCast) return;

    ImpactEffects* fx = ImpactEffects::Instance();
    if (!fx) return;
    const bool melee = is_melee() || meleeActive;
    if (struck.tag() == "Flesh") {
        if (++hitCount <= kMostFleshImpacts)
            fx->PlayImpactEffects(hit.collider, hit.point - (cam ? cam->forward() : Vec3(0.f)) * kFleshImpactPullBack, false,
                                  melee, hit.normal);
        return;
    }
    fx->PlayImpactEffects(hit.collider, hit.point, false, melee, hit.normal);
    if (!hit.collider->is_trigger()) fx->BulletMarks(hit, melee);
}

// ----- the still missions' finish ----------------------------------------------------------------

bool WeaponBehavior::start_action_shot(GameObject& struck) {
    FreezeScene* finish = FreezeScene::Instance();
    if (finish) finish->DummyObject = &struck;
    const PlayActionCam* flags = PlayActionCam::Instance();
    if (!flags || !flags->ActionCam) return false;
    if (PlayerAgent* agent = rt_.links.agent.get()) agent->bulletTime = true;
    projectilePoolIndex = kCameraBulletPool;
    fireRate = kActionShotFireRate;
    // The launcher is ready for the camera bullet: its fire grid follows the new rate at once, and
    // the shot that struck the target may have emptied the clip. Otherwise a slow bolt rifle's grid
    // or its reload would refuse every shot of the finish, and the bullet camera would never fly.
    nextFireTime = lastFireTime + fireRate;
    if (bulletsPerClip > 0 && doReload && bulletsLeft <= 0) bulletsLeft = 1;
    if (finish) finish->Freeze();
    Fire();
    start_routine("Flasher", Flasher());
    notify_hit();
    return true;
}

// Waits count real time: the routine runs through the slow motion and a zero time scale.
Routine WeaponBehavior::Flasher() {
    co_await wait_real_seconds(0.3);
    Fire();
    co_await wait_real_seconds(0.33);
    Fire();
    co_await wait_real_seconds(0.35);
    Fire();
    co_await wait_real_seconds(0.6);
    FreezeScene* finish = FreezeScene::Instance();
    if (GameObject* bullet = CamBullet.get()) {
        if (Transform* follow = bullet->transform().find("Camera")) {
            follow->game_object().set_active(true);
            if (finish) finish->LerpCameraScript = follow->game_object().get_component<LerpCam>();
        }
        co_return;
    }
    Fire();
    if (PlayerAgent* agent = rt_.links.agent.get()) agent->bulletTime = false;
    if (finish)
        if (LookController* look = finish->lockScreen.get()) look->set_enabled(true);  // the shot is over
    if (finish)
        if (GameObject* target = finish->TargetEnemy.get())
            if (AiHealth* health = target->get_component<AiHealth>()) health->Damage(kActionShotKill);
    log("No Bullet is Shoot");
}

}  // namespace vt::game
