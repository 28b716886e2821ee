// The visible and audible side of each shot and the weapon's always-on effects: the muzzle flash,
// its light and smoke with the gunshot noise (MuzzFlash), barrel smoke after a string of shots
// (BarrelSmoke), the pooled shell casing (SpawnShell), one tracer per pellet (EmitTracers), the
// per-frame fading of flash and light, the model's shading in the sun's shadow, and the light
// mounted on the weapon. Every effect object comes from the scene's object pool or belongs to
// the weapon; nothing is created per shot.
#include <cmath>

#include "ai/ai_sound_maker.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "framework/combat/impact_effects.h"
#include "framework/combat/object_pool.h"
#include "framework/combat/shell_casing.h"
#include "framework/input_state.h"
#include "framework/player_agent.h"
#include "framework/player_avatar.h"
#include "framework/player_camera.h"
#include "framework/weapon_inventory.h"
#include "framework/weapon_mount.h"
#include "game/weapons/weapon_behavior.h"

namespace vt::game {

namespace {

// Each first-person shot above water sets the light back to this value, and fade_flash_and_light
// takes it down from there.
constexpr float kMuzzleLightIntensity = 8;
// Each flash starts at a random alpha in this range, so its life varies too: with a
// muzzleFlashReduction of 5 it lasts 0.08 to 0.1 s.
constexpr float kFlashAlphaLow = 0.4f, kFlashAlphaHigh = 0.5f;
constexpr double kBarrelSmokeWait = 0.45;
constexpr float kBarrelSmokeFireGap = 0.1f;
constexpr float kLitPointDrop = 0.25f;
constexpr float kShadeSpeed = 5;
constexpr float kShellMaxSpin = 1000;
constexpr float kLargeShell = 3;           // shell scale x above which a third-person shell shrinks
constexpr float kTpLargeShellScale = 0.65f, kTpSmallShellScale = 1.5f, kTpSmallShellPush = 1.5f;
constexpr float kLightBehind = 1.2f, kLightUp = 0.5f, kLightSide = 0.5f;
constexpr const char* kTint = "_TintColor";
constexpr const char* kModelColor = "_Color";

// A system's constant emission rate as a particle count, rounded half to even.
int burst_of(const ParticleSystem& p) { return static_cast<int>(std::nearbyint(p.rate_over_time)); }

// A missing renderer or material is skipped, so callers can pass an unresolved link unchecked.
void tint(Renderer* r, const char* property, const Color& c) {
    if (!r) return;
    if (Material* m = r->material()) m->set_color(property, c);
}

Color toward(const Color& from, const Color& to, float t) { return from + (to - from) * t; }

// Only shortfall counts, so a channel above 1 also passes. shade_weapon needs this test because a
// blend that covers a fraction of the remaining distance may never land exactly on white.
bool near_white(const Color& c) {
    constexpr float kClose = 1e-4f;
    return 1 - c.r < kClose && 1 - c.g < kClose && 1 - c.b < kClose && 1 - c.a < kClose;
}

}  // namespace

// ---- links made at set-up ------------------------------------------------------------------------------

void WeaponBehavior::link_effects() {
    // A gun made apart from the player cannot name the player's noise maker; it uses it when it
    // names none of its own, so that enemies hear its shots.
    GameObject* player = rt_.links.player.get();
    rt_.links.gunshot_noise = GunShotSound ? GunShotSound.get() : player ? player->get_component<AiSoundMaker>() : nullptr;
    // The inventory's sun replaces the weapon's own sunLightObj only when it has one, while its
    // shadeColor is taken over in either case.
    if (const WeaponInventory* inventory = rt_.links.inventory.get()) {
        if (GameObject* sun = inventory->sunLight.get()) sunLightObj = &sun->transform();
        shadeColor = inventory->shadeColor;
    }
    // Emptied first so that a repeated call does not list the same materials twice.
    rt_.links.shaded_materials.clear();
    GameObject* mesh = weaponMesh.get();
    if (!mesh) return;
    std::vector<Renderer*> renderers;
    mesh->get_components_in_children(renderers, true);
    for (Renderer* r : renderers) {
        // The flash has its own tint and must not be darkened with the model. The muzzle_renderer
        // link therefore has to be resolved before this runs.
        if (r == ignoreMeshShading.get() || r == rt_.links.muzzle_renderer.get()) continue;
        for (const auto& m : r->materials())
            if (m) rt_.links.shaded_materials.push_back(m);
    }
}

// Effects wait while the weapon's effects are paused in third person, unless it is reloading.
bool WeaponBehavior::effects_held() const { return !muzzActive && third_person() && !reloading(); }

Renderer* WeaponBehavior::muzzle_renderer_in_use() const {
    return third_person() ? TPmuzzleRenderer.get() : rt_.links.muzzle_renderer.get();
}

// Where smoke and tracers start in first person: the camera, optionally shifted sideways and up
// (`side_up` false keeps them on the camera's axis), forward by smokeForward and along the
// weapon's look by the offset's z.
Vec3 WeaponBehavior::first_person_effect_origin(const Vec3& offset, bool side, bool up) const {
    const Transform* cam = rt_.links.camera.get();
    if (!cam) return origin;
    Vec3 p = cam->position();
    if (side) p += cam->right() * offset.x;
    if (up) p += cam->up() * offset.y;
    // The two forward shifts add up: with both directions the same unit vector, smokeForward 0.5
    // and an offset z of 0.2 start the effect 0.7 ahead of the camera.
    return p + cam->forward() * smokeForward + weaponLookDirection * offset.z;
}

// ---- per frame ---------------------------------------------------------------------------------------

void WeaponBehavior::fade_flash_and_light() {
    const float dt = vt::time().delta_time();
    if (muzzleFlash) {
        Renderer* flash = muzzle_renderer_in_use();
        if (flash && flash->shown()) {
            if (muzzleFlashColor.a > 0) {
                // The alpha falls linearly and stops at 0. From 0.45 with a reduction of 4 and
                // frames of 0.05 s it goes 0.25, 0.05, 0, and the renderer is hidden in that third
                // frame.
                muzzleFlashColor.a = std::max(0.f, muzzleFlashColor.a - muzzleFlashReduction * dt);
                tint(flash, kTint, muzzleFlashColor);
            }
            if (muzzleFlashColor.a <= 0) flash->set_shown(false);
        }
    }
    Light* light = rt_.links.muzzle_light.get();
    if (!muzzleLightObj || !light) return;
    // The muzzle light belongs to first person only. Switching it off here every frame also ends a
    // light that was lit just before the view changed.
    if (third_person()) {
        light->intensity = 0;
        light->set_on(false);
        return;
    }
    if (!light->on()) return;
    // The light holds full intensity until muzzleLightDelay after shootStartTime, then drops
    // linearly: from 8 with a reduction of 100 and frames of 0.02 s it loses 2 a frame and goes
    // out on the fourth.
    if (light->intensity > 0 && now() - shootStartTime > muzzleLightDelay) light->intensity -= muzzleLightReduction * dt;
    if (light->intensity <= 0) light->set_on(false);
}

// The shadow test runs at most once per updateInterval, but the colour blends every frame, so the
// model changes smoothly between tests.
void WeaponBehavior::shade_weapon() {
    if (shadeWeapon && sunLightObj && now() > lastUpdate + updateInterval) {
        if (const Transform* cam = rt_.links.camera.get()) {
            litPos = cam->position() - cam->up() * kLitPointDrop;
            // In manual mode `shaded` is left as it was set elsewhere, and only litPos is
            // refreshed. Otherwise anything on the bulletMask layers between that point and the
            // sun puts the weapon in shade.
            if (!manualShadingMode)
                shaded = physics_queries().linecast(litPos, sunLightObj->position(), {.layers = bulletMask});
        }
        lastUpdate = now();
    }
    // A frame of 1/60 s covers about 8% of the remaining difference. The clamp matters above 0.2
    // s: a 0.25 s frame would give 1.25 and overshoot the target colour.
    const float t = std::clamp(vt::time().smooth_delta_time() * kShadeSpeed, 0.f, 1.f);
    if (shadeWeapon && shaded) {
        // Red alone decides whether the shade has been reached; the other channels are not
        // compared.
        if (smoothedColor.r <= shadeColor.r) return;
        smoothedColor = toward(smoothedColor, shadeColor, t);
    } else {
        // Turning shading off drops the last test result, so turning it on again starts as lit
        // until the next test.
        if (!shadeWeapon) shaded = false;
        if (smoothedColor == Color(1.f)) return;  // already lit: nothing to write
        smoothedColor = toward(smoothedColor, Color(1.f), t);
        // Snapping to exact white lets the equality test above succeed on the next frame and ends
        // the material writes.
        if (near_white(smoothedColor)) smoothedColor = Color(1.f);
    }
    for (const auto& m : rt_.links.shaded_materials) m->set_color(kModelColor, smoothedColor);
}

void WeaponBehavior::weapon_light() {
    if (!useLight) return;
    if (Light* s = spot.get()) {
        Transform& node = s->transform();
        const Transform* cam = rt_.links.camera.get();
        const PlayerCamera* view = rt_.links.player_camera.get();
        const PlayerAvatar* avatar = view ? view->avatar.get() : nullptr;
        // Zooming in third person puts the light at the camera, as in first person. In plain third
        // person it follows the avatar, and with no avatar it stays where it was.
        if (!third_person() || zoomed()) {
            if (cam) node.set_position(cam->position());
            if (const Transform* base = lightBaseObj.get())
                node.set_rotation(flipLightFacing ? base->rotation() * glm::angleAxis(glm::pi<float>(), Vec3(0, 1, 0))
                                                  : base->rotation());
        } else if (avatar) {
            node.set_position(avatar->position() - avatar->forward() * kLightBehind + avatar->up() * kLightUp +
                              avatar->right() * kLightSide);
            node.set_rotation(avatar->rotation());
        }
    }
    const InputState* in = rt_.links.input.get();
    // Either button toggles the light, the zoom button only with useZoomSwitch. Both pressed in
    // the same frame still toggle it once.
    if (!in || !(in->lightPressed || (useZoomSwitch && in->zoomPressed))) return;
    play_aux_once(noammoSnd);
    lightOn = !lightOn;
    apply_light();
}

// Brings the cone, spot and point light in line with lightOn. Each part is optional, and calling
// this again without a change of lightOn has no further effect.
void WeaponBehavior::apply_light() {
    if (Renderer* cone = lightConeMesh.get()) cone->set_shown(lightOn);
    if (Light* s = spot.get()) s->set_on(lightOn);
    if (Light* p = point.get()) p->set_on(lightOn);
}

// ---- per shot ----------------------------------------------------------------------------------------

void WeaponBehavior::start_shot_effects() {
    // Barrel smoke is not started here: MuzzFlash starts it once enough shots have been fired.
    start_routine("MuzzFlash", MuzzFlash());
    if (spawnShell) start_routine("SpawnShell", SpawnShell());
}

Routine WeaponBehavior::MuzzFlash() {
    if (!muzzleFlash) co_return;
    // The noise is made before the wait below, so a shot is heard at once even while its visible
    // effects are held back.
    if (AiSoundMaker* noise = rt_.links.gunshot_noise.get()) noise->MakeSound(muzzleFlash->position());
    while (effects_held()) co_await next_frame();
    // Checked again because the flash object may have gone during the wait.
    if (!muzzleFlash) co_return;
    const bool under_water = submerged();
    // Under water the shot gives no light and no muzzle smoke; the flash still shows, in the
    // inventory's water colour.
    if (!under_water) {
        if (Light* light = rt_.links.muzzle_light.get(); light && muzzleLightObj && !third_person()) {
            light->set_on(true);
            light->intensity = kMuzzleLightIntensity;
        }
        if (ParticleSystem* smoke = muzzleSmokeParticles.get(); smoke && useMuzzleSmoke) {
            muzzleSmokeColor.a = muzzleSmokeAlpha;
            tint(rt_.links.smoke_renderer.get(), kTint, muzzleSmokeColor);
            const Transform* tp = thirdPersonSmokePos.get();
            if (third_person()) {
                if (tp) smoke->transform().set_position(tp->position());
            } else {
                // While zoomed the smoke loses its sideways and upward shift and starts on the
                // camera's axis.
                smoke->transform().set_position(first_person_effect_origin(muzzleSmokeOffset, !zoomed(), !zoomed()));
            }
            // Emits one frame's burst sized by the system's rate; half values go to the even
            // number, so 2.5 gives 2 and 3.5 gives 4.
            smoke->emit(burst_of(*smoke));
        }
    }
    if (barrelSmokeParticles && bulletsJustFired >= barrelSmokeShots && !barrelSmokeActive) {
        // Set before the routine starts so that the next shot of the string cannot start a second
        // one. BarrelSmoke clears it when it ends.
        barrelSmokeActive = true;
        start_routine("BarrelSmoke", BarrelSmoke());
    }
    Vec3 rgb(1.f);
    if (under_water)
        if (const WeaponInventory* inventory = rt_.links.inventory.get()) rgb = inventory->waterMuzzleFlashColor;
    muzzleFlashColor = Color(rgb, random::range(kFlashAlphaLow, kFlashAlphaHigh));
    Renderer* flash = muzzle_renderer_in_use();
    tint(flash, kTint, muzzleFlashColor);
    if (flash) flash->set_shown(true);
    const float spin = glm::radians(random::range(0.f, 360.f));
    if (third_person()) {
        if (flash) {
            Transform& node = flash->transform();
            // The spin is added to the current rotation, which keeps the direction the
            // third-person flash faces. In first person the node's local rotation is replaced
            // outright.
            node.set_local_rotation(node.local_rotation() * glm::angleAxis(spin, Vec3(0, 0, 1)));
        }
    } else if (Transform* node = muzzleFlash.get()) {
        node->set_local_rotation(glm::angleAxis(spin, Vec3(0, 0, 1)));
    }
}

Routine WeaponBehavior::BarrelSmoke() {
    while (!muzzActive && third_person()) co_await next_frame();
    // Taken before the wait, so the wait counts towards barrelSmokeDuration: 2 s leaves about 1.55
    // s of smoke, and 0.45 s or less leaves none.
    const float t0 = now();
    co_await wait_seconds(kBarrelSmokeWait);
    while (now() < t0 + barrelSmokeDuration) {
        // A melee attack, a sprint or an off-hand throw ends the smoke early. These exits use
        // break, not co_return, so that barrelSmokeActive is still cleared below.
        if (now() < lastMeleeTime + meleeAttackTime || sprinting() || offhand_throw_active()) break;
        ParticleSystem* smoke = barrelSmokeParticles.get();
        if (!smoke) break;
        // Smoke is held back for 0.1 s after each shot while the trigger stays down. A weapon
        // firing every 0.3 s therefore smokes between shots, and one firing every 0.08 s only once
        // the trigger is released or a reload starts.
        const bool still_firing = fire_held() && !reloading() && now() - shootStartTime <= kBarrelSmokeFireGap;
        if (!still_firing) {
            const Transform* tp = thirdPersonSmokePos.get();
            if (third_person()) {
                if (tp) smoke->transform().set_position(tp->position());
            } else {
                const WeaponMount* mount = rt_.links.mount.get();
                // Dead-zone zooming keeps the sideways and upward shift that an ordinary zoom
                // removes.
                const bool shifted = !zoomed() || (mount && mount->deadzoneZooming);
                smoke->transform().set_position(first_person_effect_origin(barrelSmokeOffset, shifted, shifted));
            }
            // No particles are added while game time stands still; otherwise they would pile up at
            // the muzzle.
            if (vt::time().time_scale() > 0) smoke->emit(burst_of(*smoke));
        }
        co_await next_frame();
    }
    barrelSmokeActive = false;
}

Routine WeaponBehavior::SpawnShell() {
    while (effects_held()) co_await next_frame();
    if (shellEjectDelay > 0) co_await wait_seconds(shellEjectDelay);
    const WeaponMount* mount = rt_.links.mount.get();
    const bool tp = third_person();
    // Chosen after the delay, so the view and zoom of that moment count, not those of the shot. A
    // zoomed weapon without a zoom position of its own uses the ordinary one.
    Transform* at = tp ? shellEjectPositionTP.get()
                  : (zoomed() && !(mount && mount->deadzoneZooming) && shellEjectPositionZoom) ? shellEjectPositionZoom.get()
                                                                                              : shellEjectPosition.get();
    shellEjectPos = at;
    ObjectPool* pool = ObjectPool::Instance();
    if (!at || !pool) co_return;
    GameObject* casing = pool->SpawnPooledObj(shellRBPoolIndex, at->position(), at->rotation());
    if (!casing) co_return;
    shell = casing;
    Transform& node = casing->transform();
    // In third person a shell of scale x 4 shrinks to 2.6 and one of 2 grows to 3; first person
    // uses shellScale unchanged.
    node.set_local_scale(!tp ? shellScale : shellScale * (shellScale.x > kLargeShell ? kTpLargeShellScale : kTpSmallShellScale));

    RigidBody* body = casing->get_component<RigidBody>();
    if (ShellCasing* c = casing->get_component<ShellCasing>()) {
        // A pooled casing may still be running routines from its last use, and these must not act
        // on the new shell.
        c->stop_all_routines();
        GameObject* player = rt_.links.player.get();
        c->playerObj = player;
        c->dzAiming = dead_zone_aiming();
        c->playerRigidbody = player ? player->get_component<RigidBody>() : nullptr;
        c->weaponBehavior = this;
        c->rigidBody = body;
        c->FPSPlayerComponent = rt_.links.agent.get();
        c->weaponObj = &game_object();
        c->objectPoolIndex = shellRBPoolIndex;
        c->shellRotateUp = shellRotateUp;
        c->shellRotateSide = shellRotateSide;
        c->shellDuration = static_cast<float>(shellDuration);
    }
    // The shell stays a root object of the scene where the pool placed it: under the weapon's node
    // the view's every turn would drag the falling body along, and the shooter's colliders, which
    // the shell learns to ignore, would include its own. It takes the shooter's motion instead.

    if (body) {
        // A reused body may still carry its old motion, and the impulse below would add to it.
        body->set_velocity(Vec3(0.f));
        body->set_angular_velocity(Vec3(0.f));
        body->set_max_angular_velocity(kShellMaxSpin);
    }
    const float r1 = random::value(), r2 = random::value(), r3 = random::value();
    // The random factors run from 0.7 to 1.1 sideways, 0.6 to 1.1 upwards and 0.4 to 0.6 forwards,
    // so shells scatter without ever reversing direction.
    shellEjectDirection = Vec3(shellSide * (0.7f + 0.4f * r1), shellUp * (0.6f + 0.5f * r2), shellForward * (0.4f + 0.2f * r3));
    if (body) {
        // The push is turned by the ejection point's rotation in third person and by the weapon's
        // own in first person. Small third-person shells get half as much push again.
        const Vec3 push = tp ? at->rotation() * shellEjectDirection * shellForce * (shellScale.x < kLargeShell ? kTpSmallShellPush : 1.f)
                             : transform().rotation() * shellEjectDirection * shellForce;
        body->add_force(push, ForceMode::impulse);
    }
    // Called last, when the casing's fields are filled in and the body has its scale and impulse.
    if (ShellCasing* c = casing->get_component<ShellCasing>()) c->InitializeShell();
}

// The direction is taken by value because the routine can outlive the caller's variable while it
// waits.
Routine WeaponBehavior::EmitTracers(Vec3 tracerDirection) {
    while (effects_held()) co_await next_frame();
    ImpactEffects* fx = ImpactEffects::Instance();
    if (!fx) co_return;
    if (third_person()) {
        const Transform* from = thirdPersonSmokePos.get();
        fx->BulletTracers(lookDirection + tracerDirection, from ? from->position() : origin, tracerDistTp, 0, true);
        co_return;
    }
    // Unlike the smoke, a tracer keeps its upward offset while zoomed and loses only the sideways
    // one.
    tracerOrigin = first_person_effect_origin(tracerOffset, !zoomed(), true);
    fx->BulletTracers(weaponLookDirection + tracerDirection, tracerOrigin, tracerDist, tracerSwimDist, true);
}

}  // namespace vt::game
