// The fire cycle: the per-frame steps in their order, the stance gate, fire-mode selection,
// trigger handling, the gates and schedule of Fire, and the FireOneShot routine up to the point
// where hit resolution takes each pellet.
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/ammo_display.h"
#include "framework/player_walker.h"
#include "game/weapons/weapon_behavior.h"

namespace vt::game {

namespace {
// Turns the player's input into timed shots. Each frame the stance gate settles canShoot first,
// then the trigger code calls Fire, which checks the gates and the schedule and starts FireOneShot
// as a routine. That routine spends the round or swings, may wait, and then passes each spray
// direction to resolve_pellet. The parts share latches such as semiState, burstHold, cantFireState
// and sprintState, so the order of the calls in update is part of the behaviour. Schedule times
// may be on the audio or the game clock, while stance, recovery and ready times use now().
constexpr float kAimPointDistance = 20;
constexpr float kThirdPersonScale = 0.001f;
constexpr float kClimbOffset = -0.4f;
constexpr float kMeleeClimbOffset = -1.4f;
constexpr float kFallingStance = 0.75f;
constexpr float kLowPitch = 0.96f;
}  // namespace

// ---- per frame ---------------------------------------------------------------------------------------

void WeaponBehavior::update() {
    if (!rt_.linked) return;
    const Time& clock = vt::time();
    if (clock.time_scale() > 0 && clock.delta_time() > 0) {
        read_move_input();
        refresh_aim_ray();
        follow_camera_mode();
        hide_when_reserve_spent();
        shade_weapon();
        refresh_shot_origin();
        show_ammo();
        if (!unarmed) {
            if (hit_points() >= 1) {
                lastReload = now() < reloadLastStartTime + reloadLastTime;
                supervise_reload();
                // Must run before the fire-mode and trigger steps: both depend on the canShoot it
                // writes, and would otherwise act on last frame's stance.
                const bool may_shoot = stance_gate();
                dry_fire(may_shoot);
                select_fire_mode();
                end_string();
            }
            sprint_animation();
        }
    }
    // Runs before the return below so that a time scale of 0 also reaches the sound sources and
    // brings their pitch to 0.
    follow_time_scale();
    if (clock.time_scale() <= 0) return;
    choose_muzzle_renderer();
    if (!unarmed) {
        if (hit_points() > 0) {
            fade_flash_and_light();
            reload_button();
            if (fireOnRelease) pull_and_release();
            if (offhandMeleeAttack) offhand_melee();
            handle_trigger();
            if (now() - shootStartTime > kShootingWindow) shooting = false;
        } else if (doReleaseFire) {
            end_offhand_throw();
        }
    }
    smooth_gun_angles();
    weapon_light();
}

// After every frame's updates, also at time scale 0.
void WeaponBehavior::late_update() {
    if (!rt_.linked) return;
    settle_pose();
    count_used_ammo_and_fail();
}

void WeaponBehavior::read_move_input() { move_ = move_input(); }

void WeaponBehavior::refresh_aim_ray() {
    Transform* cam = rt_.links.camera.get();
    if (!cam) return;
    Transform* parent = transform().parent();
    weapon_ray_origin_ = cam->position();
    // The origin comes from the camera but the direction from the weapon's parent, so the two can
    // differ when the weapon is aimed away from the view's centre.
    weapon_ray_direction_ = parent ? parent->forward() : transform().forward();
    const Vec3 to_point = weapon_ray_direction_ * kAimPointDistance;
    weaponLookDirection = glm::length(to_point) > 1e-5f ? glm::normalize(to_point) : kVecZero;
}

// The mesh is scaled to a thousandth of its size in third person and gets its stored scale back on
// return. thirdpersonState makes each scale change happen once per switch, while readyTimeAmt is
// rewritten on every third-person frame.
void WeaponBehavior::follow_camera_mode() {
    GameObject* mesh = weaponMesh.get();
    if (third_person()) {
        if (!thirdpersonState && mesh) mesh->transform().set_local_scale(Vec3(kThirdPersonScale));
        thirdpersonState = true;
        readyTimeAmt = readyTime * kThirdPersonReady;
    } else if (thirdpersonState) {
        if (mesh) mesh->transform().set_local_scale(rt_.links.mesh_scale);
        thirdpersonState = false;
    }
}

void WeaponBehavior::hide_when_reserve_spent() {
    // Without a reload there is no clip to fall back on: ammo is the whole supply, the same count
    // FireOneShot spends for such weapons.
    if (!doReload && !nonReloadWeapon && ammo < 1) hide_weapon();
}

void WeaponBehavior::refresh_shot_origin() {
    // With neither transform set, origin keeps its previous value.
    if (Transform* o = shotOrigin.get())
        origin = o->position();
    else if (Transform* m = muzzleFlash.get())
        origin = m->position() - m->forward() * shotOriginDist;
}

void WeaponBehavior::show_ammo() {
    const bool firearm = is_firearm();
    for (AmmoDisplay* d : {rt_.links.ammo_display.get(), rt_.links.ammo_shadow.get()}) {
        if (!d) continue;
        d->firstNumber = bulletsLeft;
        d->secondNumber = ammo;
        if (firearm) d->showMagazines = doReload;
    }
}

void WeaponBehavior::end_string() {
    // The fire interval is part of the limit, so a slow weapon fired as fast as it allows does not
    // lose its count between shots.
    if (now() - shootStartTime > fireRate + kStringGap) bulletsJustFired = 0;
}

// Ready in the current stance: recovery is timed from the moment the weapon leaves the sprint.
void WeaponBehavior::mark_ready(bool& may_shoot) {
    // The time is stamped only on the change to ready. Stamping it every frame would keep moving
    // recoveryTime forward, and the recovery test in passes_gates would never pass.
    if (!sprintState) {
        recoveryTime = now();
        sprintState = true;
    }
    canShoot = true;
    may_shoot = true;
}

// Decides whether the stance lets the weapon fire. On each path the returned value equals
// canShoot; leaving sprintState false makes the next mark_ready start a new recovery.
bool WeaponBehavior::stance_gate() {
    bool may_shoot = false;
    if (weapon_hidden()) {
        CancelWeaponPull(false);
        hideAnimState = true;
        drop_grenade_flags();
        if (lower_gun_climbing()) {
            set_climb_offset(is_melee() ? kMeleeClimbOffset : kClimbOffset);
            canShoot = false;
            sprintState = false;
            return false;
        }
        // A hidden weapon that is not lowered for climbing still counts as ready, so no recovery
        // is started for it.
        mark_ready(may_shoot);
        return may_shoot;
    }
    hideAnimState = false;
    set_climb_offset(0);

    const bool running_stance = sprinting() || prone();
    // Holding fire overrides a sprint but not the prone stance. The first shot out of a sprint
    // still waits, because mark_ready has just restarted the recovery time.
    const bool still_ready = !running_stance || (reloading() && !reload_while_sprinting()) || crouched() ||
                             (zoomed() && !is_melee()) || cancelling_sprint() || (!grounded() && jumping()) ||
                             fall_distance() > kFallingStance || (fire_held() && !prone());
    if (still_ready) {
        mark_ready(may_shoot);
        sprintReloadState = false;
        return may_shoot;
    }
    const bool no_forward = move_.y == 0;
    // Sideways input alone is not a run when sprinting needs forward input: move (1, 0) gives
    // not_running. Upright that makes the weapon ready; prone, the next test still lowers it
    // because x is not 0.
    const bool not_running = no_forward ? (sprint_needs_forward() || !moving()) : (!sprint_needs_forward() && !moving());
    if (not_running && (move_.x == 0 || !prone())) {
        mark_ready(may_shoot);
        return may_shoot;
    }
    sprintState = false;
    canShoot = false;
    return false;
}

void WeaponBehavior::dry_fire(bool may_shoot) {
    // Releasing the trigger rearms the empty click and lifts the underwater block.
    if (!fire_held()) {
        cantFireState = true;
        waterFireState = false;
        // Fire compares the audio clock with this sample; an unchanged value means the clock has
        // not advanced. Sampling happens only while fire is not held, and no more often than the
        // interval.
        if (now() - oldTimeChecked > kAudioSampleInterval) {
            oldTime = audio::clock();
            oldTimeChecked = now();
        }
        return;
    }
    // cantFireState limits the click to one per press. Both the clip and the reserve must be
    // empty.
    if (cantFireState && may_shoot && doReload && bulletsLeft < 1 && ammo < 1 && !meleeIfNoAmmo &&
        own_animation_past_gate()) {
        play_aux_once(noammoSnd);
        shooting = false;
        cantFireState = false;
    }
}

void WeaponBehavior::select_fire_mode() {
    // The key must be seen released before another change is accepted, so one held press moves one
    // mode.
    if (!fire_mode_pressed()) {
        fireModeState = true;
        return;
    }
    if (!fireModeState || !canShoot || reloading() || !own_animation_past_gate()) return;
    // A burst or pending release is dropped even when the weapon has no selectable modes, since
    // this comes before that test.
    burstState = false;
    burstShotsFired = 0;
    doReleaseFire = false;
    if (!fireModeSelectable) return;
    const bool shotgun = projectileCount >= 2;
    // With burstAndAuto the cycle is semi, burst, automatic, semi. Without it, semi alternates
    // with whatever burstFire says; burstFire may stay set during semi because handle_trigger
    // tests semiAuto first.
    if (semiAuto) {
        semiAuto = false;
        if (burstAndAuto) burstFire = true;
        muzzleFlashReduction = shotgun ? 2.f : 6.5f;
    } else if (burstFire && burstAndAuto) {
        burstFire = false;
        muzzleFlashReduction = shotgun ? 2.f : 3.5f;
    } else {
        semiAuto = true;
        muzzleFlashReduction = shotgun ? 2.f : 3.5f;
    }
    fireModeState = false;
    play_aux_once(noammoSnd);
}

void WeaponBehavior::sprint_animation() {
    const bool upright = canShoot || weapon_hidden() || crouched() ||
                         (camera_mid_height() < standing_camera_height() && prone_risen()) || reloading() ||
                         cancelling_sprint() || !moving();
    AnimationController* anim = rt_.links.own_anim.get();
    if (upright) {
        // The triggers fire only when the state changes, not on every frame spent in it.
        if (sprintAnimState) {
            stamp_sprint_switch();
            if (anim) anim->set_trigger("SprintingReverse");
            sprintAnimState = false;
        }
    } else if (!sprintAnimState) {
        stamp_sprint_switch();
        if (anim) anim->set_trigger("Sprinting");
        sprintAnimState = true;
    }
}

void WeaponBehavior::follow_time_scale() {
    const float scale = vt::time().time_scale();
    if (SoundSource* aux = rt_.links.aux_source.get()) aux->pitch = scale;
    SoundSource* fire = rt_.links.fire_source.get();
    // At half speed a firePitch of 0.98 gives 0.49, so shots sound slowed along with the game.
    const float pitch = firePitch * scale;
    if (fire) fire->pitch = pitch;
    if (SoundSource* second = rt_.links.auto_source2.get()) second->pitch = pitch;
}

void WeaponBehavior::choose_muzzle_renderer() {
    if (!third_person()) return;
    if (Renderer* fp = rt_.links.muzzle_renderer.get()) fp->set_shown(false);
}

void WeaponBehavior::handle_trigger() {
    // A release weapon fires on the pending release, not on the held button; waterFireState
    // suppresses it after a refused shot underwater.
    const bool fire_input = fireOnRelease ? (doReleaseFire && !waterFireState) : (fire_held() && !meleeActive);
    if (!fire_input) {
        semiState = false;
        burstHold = false;
    } else if (semiAuto) {
        if (!semiState) {
            Fire();
            // Set after Fire, because passes_gates refuses a semi-automatic shot once semiState is
            // true. It is set even if Fire refused, so a press made too early is used up.
            semiState = true;
        }
    } else if (!burstFire) {
        Fire();
    } else if (!burstState && !burstHold) {
        burstState = true;
        if (burstShotsFired < burstShots) burstHold = true;
    }

    // Stands outside the trigger chain so that a started burst runs on after the button is
    // released. burstHold stops a held button from starting another one.
    if (burstState && burstFire) {
        if (!canShoot || reloading() || switching() || now() < startTime + readyTimeAmt) end_burst();
        // FireOneShot does the counting, so calls refused by the gates or the schedule cost
        // nothing: with burstShots 3, the burst ends on the first pass that finds three shots
        // fired.
        if (burstShotsFired < burstShots)
            Fire();
        else
            end_burst();
    }
}

void WeaponBehavior::end_burst() {
    burstState = false;
    burstShotsFired = 0;
}

// ---- Fire ----------------------------------------------------------------------------------------------

bool WeaponBehavior::passes_gates() {
    // Tells whether a shot is allowed now, leaving the fire rate to Fire. An offhand melee skips
    // the ammunition, semi-automatic, water, reload, stance and recovery tests, but not the ready
    // time. It is not a pure query: the underwater refusal plays a click and changes latches.
    if (!meleeActive) {
        if (doReload && bulletsLeft <= 0) return false;
        if (!doReload && ammo <= 0) return false;
        if (semiAuto && semiState) return false;
    }
    if (camera_rotating()) return false;
    if (third_person() && disableFiring) return false;
    if (submerged() && !meleeActive && (!fireableUnderwater || lower_gun_swimming())) {
        if (cantFireState) {
            play_aux_once(noammoSnd);
            cantFireState = false;
            waterFireState = true;
        }
        return false;
    }
    if (!meleeActive && doReload && reloading()) {
        if (!single_load()) return false;
        // A round-by-round reload can be interrupted only with enough loaded: for bulletsToReload
        // 1, at least two rounds, and only after reloadTime has passed since reloadEndTime.
        if (!(bulletsLeft >= 2 * bulletsToReload && now() > reloadEndTime + reloadTime)) return false;
    }
    if (!((canShoot && !switching()) || doReleaseFire || meleeActive)) return false;
    if (!(third_person() || doReleaseFire || meleeActive) && !(now() > recoveryTime + recoveryTimeAmt)) return false;
    return now() > startTime + readyTimeAmt;
}

void WeaponBehavior::Fire() {
    if (!rt_.linked || !passes_gates()) return;

    const double audio_now = audio::clock();
    const double game_now = vt::time().time_exact();
    // The audio clock is used only for fast weapons and only while it differs from the last
    // sample; otherwise the game clock times the shot.
    const bool on_audio_clock = audio_now != oldTime && fireRate < kAudioClockFireRate;
    time = on_audio_clock ? audio_now : game_now;
    // The grid moves with the clock that times the shot: a switch of clocks (the audio clock
    // sampled this frame, or a stalled device) keeps the last shot and the next slot where they
    // were in time, so no switch lets a shot through early.
    if (on_audio_clock == audioDisabled) {
        // Example: next slot 50.10 on the audio clock, now 50.04 there and 120.04 on the game
        // clock. The shift of 70 moves the slot to 120.10, still 0.06 away.
        const double shift = on_audio_clock ? audio_now - game_now : game_now - audio_now;
        lastFireTime += shift;
        nextFireTime += shift;
        audioDisabled = !on_audio_clock;
    }
    if (time < lastFireTime + kShotGuard * fireRate) return;
    // A pause restarts the grid from now; a shot taken late within the frame keeps it.
    if (time > nextFireTime + firingPauseMinimumTime) nextFireTime = time;
    const float scale = vt::time().time_scale();
    if (scale < 1 && now() < shootStartTime + fireRate) return;
    // A shot may pass up to schedulingTime early, which leaves time to schedule its sound for the
    // exact slot.
    if (!(time > nextFireTime - schedulingTime)) return;

    firePitch = random::range(kLowPitch, 1.f);
    if (meleeActive) {
        play_fire_once(meleeSnd);
        silentShots = true;
    } else {
        // On the game clock the schedule is not an audio-clock time: the sound plays at once.
        if (scale == 1)
            PlayerAltAutoFireSources(audioDisabled ? audio_now : nextFireTime);
        else
            play_fire_once(fireSnd);
        silentShots = initialSilentShots;
    }
    // Stepping from the slot and not from the current time keeps the rate free of frame length.
    // With fireRate 0.1 and a slot at 10.0, a shot taken at 10.03 still puts the next slot at
    // 10.1.
    lastFireTime = nextFireTime;
    nextFireTime += fireRate;
    if (single_load()) {
        bulletsReloaded = 0;
        reloadStartTime = reloadEndTime = reloadLastStartTime = kNoTime;
    }
    // Only one shot routine is kept: one still waiting out a swing delay is stopped before its
    // pellet is cast.
    stop_routine("FireOneShot");
    start_routine("FireOneShot", FireOneShot());
    stop_routine("Reload");
    set_reloading(false);
    if (SoundSource* aux = rt_.links.aux_source.get()) aux->clip.reset();
    if (!is_melee() && !meleeActive) {
        ++bulletsJustFired;
        start_shot_effects();
    }
    if (holding_object()) return;
    shootStartTime = now();
    shooting = true;
    // One release gives one shot; handle_trigger sees no fire input afterwards and clears
    // semiState.
    doReleaseFire = false;
}

// Alternates between two sources, so a shot scheduled while the previous one still sounds does not
// take over its source. The turn passes on even if the chosen source is absent.
void WeaponBehavior::PlayerAltAutoFireSources(double playTime) {
    SoundSource* first = rt_.links.fire_source.get();
    SoundSource* second = rt_.links.auto_source2.get();
    if (first) first->clip = fireSnd;
    if (second) second->clip = fireSnd;
    SoundSource* next = curAutofireAsource ? first : second;
    if (next) {
        next->volume = fireVol;
        next->play_scheduled(playTime);
    }
    curAutofireAsource = !curAutofireAsource;
}

// ---- the shot ------------------------------------------------------------------------------------------

Routine WeaponBehavior::FireOneShot() {
    if (meleeActive && sprinting()) {
        vt::log("Return From Sprint Active , Not Firing");
        co_await wait_seconds(0.15);
    }
    // HitObject counts flesh impacts against this, so the limit applies to the whole shot and not
    // to each pellet.
    hitCount = 0;
    if (is_melee() || meleeActive) {
        // Ordinary swings alternate left and right. A possible backstab always swings right, and
        // an offhand strike always left without changing whose turn it is.
        const bool left = meleeActive || (!swingSide && !can_backstab());
        AnimationController* body = PlayerModelAnim.get();
        if (left) {
            camera_trigger("CamMeleeSwingLeft", 1.6f);
            if (meleeActive) {
                weapon_trigger("Melee");
                if (body) body->set_trigger("OffhandMelee");
            } else {
                weapon_trigger("MeleeSwingLeft");
                if (body) body->set_trigger("SwingLeft");
                swingSide = true;
            }
        } else {
            camera_trigger("CamMeleeSwingRight", 1.7f);
            weapon_trigger("MeleeSwingRight");
            if (body) body->set_trigger("SwingRight");
            swingSide = false;
        }
        co_await wait_seconds(meleeActive ? offhandMeleeDelay : third_person() ? tpMeleeSwingDelay : meleeSwingDelay);
    } else {
        if (useWeaponKick) WeaponKick();
        // One round is spent per shot, however many pellets it launches.
        if (doReload)
            --bulletsLeft;
        else
            --ammo;
        if (burstFire) ++burstShotsFired;
        weapon_trigger("Fire");  // the model's action: slide, bolt or pump
        if (AnimationController* body = PlayerModelAnim.get()) body->set_trigger("Fire");
        if (AnimationController* pump = tpShotgunAnim.get(); tpUseShotgunAnims && pump && pump->initialized())
            pump->set_trigger("Pump");
        if (AnimationController* pistol = tpPistolAnim.get(); pistol && pistol->initialized())
            pistol->set_trigger("Fire");
    }
    // Comes after the ammunition and the animations, so a weapon without projectiles still spends
    // its round and moves.
    if (projectileCount <= 0) co_return;
    launch_pellets();
}

void WeaponBehavior::launch_pellets() {
    // An offhand strike with a shotgun of eight pellets casts once, not eight times.
    const int pellets = meleeActive ? 1 : projectileCount;
    for (int i = 0; i < pellets; ++i) {
        // Drawn anew for each pellet, which is what spreads them.
        direction = SprayDirection();
        resolve_pellet(direction);
    }
}

}  // namespace vt::game
