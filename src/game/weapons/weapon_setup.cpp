// Set-up of a weapon: its first frame, the switch-in by the inventory (InitializeWeapon), the
// cancel of a pull, the links to the player framework and the weapon's sound sources, and the
// small helpers every part of the weapon uses (sounds played once, animation triggers).
#include "engine/audio/clip_field.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "framework/aim_sights.h"
#include "framework/ammo_display.h"
#include "framework/cam_and_weap_anims.h"
#include "framework/look_controller.h"
#include "framework/player_agent.h"
#include "framework/player_camera.h"
#include "framework/player_walker.h"
#include "framework/weapon_inventory.h"
#include "framework/weapon_mount.h"
#include "framework/input_state.h"
#include "game/weapons/weapon_behavior.h"

namespace vt::game {

// Prepares a weapon for use and gives its other code cached links to the player, camera, animators
// and sound sources. Both start and InitializeWeapon begin with link_player and stop if it fails,
// because the later steps read what it stored in rt_.links. start derives values from the weapon's
// settings on the first frame, while InitializeWeapon refreshes links, sounds and ammo text at a
// switch-in and ends in ready_after_switch. The play and trigger helpers check their link first,
// so a missing source or animator means no sound or no trigger.
VT_COMPONENT(WeaponBehavior, "WeaponBehavior");

namespace {
constexpr int kAudioSourcesNeeded = 3;
}

WeaponBehavior::WeaponBehavior() {
    haveWeapon = false;
    droppable = true;
    // While this stays 0, the liquidMask that start derives from it is 0 too.
    bulletMask = 0;
    zoomFOV = 55;
}

// ---- first frame ---------------------------------------------------------------------------------------

void WeaponBehavior::start() {
    if (!link_player()) return;
    range = kShotRange;
    // Taken before clamp_ammunition runs, so it keeps the configured count: ammo 500 with maxAmmo
    // 200 leaves 500 here, while ammo becomes 200.
    InitialAmmo = ammo;
    if (GameObject* mesh = weaponMesh.get()) {
        weaponMeshInitalPos = mesh->transform().local_position();
        rt_.links.mesh_scale = mesh->transform().local_scale();
    }
    take_ammo_displays();
    take_sound_sources(false);
    if (PlayerAgent* body = rt_.links.agent.get()) rt_.links.capsule = body->game_object().get_component<CapsuleCollider>();

    Transform* muzzle = muzzleFlash.get();
    // Without a separate shotOrigin the muzzle's local rotation is cleared, so it points the way
    // its parent does.
    if (!shotOrigin && muzzle) muzzle->set_local_rotation(kIdentity);
    if (muzzle) {
        rt_.links.muzzle_renderer = muzzle->game_object().get_component<Renderer>();
        if (GameObject* light_obj = muzzleLightObj.get()) rt_.links.muzzle_light = light_obj->get_component<Light>();
    }
    if (ParticleSystem* smoke = muzzleSmokeParticles.get())
        rt_.links.smoke_renderer = smoke->game_object().get_component<Renderer>();
    link_effects();
    // An unarmed weapon needs only the links; the ammunition, spread and angle values below stay
    // as they were.
    if (unarmed) return;

    if (is_melee()) {
        bulletsLeft = bulletsPerClip;
    } else {
        if (muzzle) {
            if (Renderer* flash = rt_.links.muzzle_renderer.get()) {
                flash->set_shown(false);
                // The tint is read only if the material has that property; otherwise
                // muzzleFlashColor keeps its configured value.
                if (const auto m = flash->shared_material(); m && m->has_color("_TintColor")) muzzleFlashColor = m->color("_TintColor");
            }
            if (Renderer* tp = TPmuzzleRenderer.get()) tp->set_shown(false);
            if (Light* light = rt_.links.muzzle_light.get()) light->set_enabled(false);
        }
        // A count outside the clip is pulled in: with bulletsPerClip 30, 45 becomes 30 and -5
        // becomes 0.
        bulletsLeft = clamp(bulletsLeft, 0, bulletsPerClip);
    }
    // The projectile count is tested first, so a semi-automatic weapon firing 8 projectiles gets
    // 2, not 3.5; a single-projectile one gets 3.5 if semi-automatic and 6.5 if not.
    muzzleFlashReduction = projectileCount >= 2 ? 2.f : semiAuto ? 3.5f : 6.5f;
    // Clears just the water layer's bit and keeps the other layers of bulletMask.
    liquidMask = bulletMask & ~(1u << kWaterLayer);
    shootStartTime = -1;
    shotSpreadAmt = shotSpread;
    gunAngles = gunAnglesTarget;
    if (GameObject* mesh = weaponMesh.get()) initialRollAngle = mesh->transform().local_euler_angles().z;
    apply_gun_angles();
    initialSilentShots = silentShots;
    clamp_ammunition();
}

void WeaponBehavior::clamp_ammunition() {
    ammo = clamp(ammo, 0, maxAmmo);
    bulletsToReload = clamp(bulletsToReload, 0, bulletsPerClip);
    // Tested after the clamps, so it judges the values the weapon will use. It only logs; doReload
    // stays set.
    if (doReload && !is_melee() && loads_nothing())
        logf("'{}': bulletsToReload loads 0 rounds per reload cycle; the weapon never reloads", game_object().name());
    recoveryTimeAmt = PistolSprintAnim ? kPistolRecovery : kRecovery;
}

// ---- switch-in -----------------------------------------------------------------------------------------

void WeaponBehavior::InitializeWeapon() {
    if (!link_player()) return;
    take_sound_sources(true);
    firingPauseMinimumTime = fireRate;
    // Comes after take_sound_sources, since it stops the aux source linked there, and before
    // ready_after_switch, which plays the ready sound on that same source. Passing false leaves
    // out the Neutral trigger.
    CancelWeaponPull(false);
    if (PlayerAgent* body = rt_.links.agent.get()) rt_.links.capsule = body->game_object().get_component<CapsuleCollider>();
    muzzActive = true;
    take_ammo_displays();
    // Not null here: link_player returns true only after finding the agent.
    PlayerAgent* body = rt_.links.agent.get();
    if (GameObject* hud = body->hudCanvas.get()) hud->set_active(true);

    AmmoDisplay* main = rt_.links.ammo_display.get();
    AmmoDisplay* shadow = rt_.links.ammo_shadow.get();
    if (!body->showAmmo || unarmed || is_melee()) {
        if (main) main->SetTextEnabled(false);
        if (shadow) shadow->SetTextEnabled(false);
    } else if (shadow) {
        shadow->SetTextEnabled(true);
    }

    // Without reloading, ammo is all that is left to fire, so an empty weapon is hidden unless
    // nonReloadWeapon is set.
    if (!unarmed && !doReload && !nonReloadWeapon && ammo <= 0) hide_weapon();
    if (useLight) apply_light();
    ready_after_switch();
}

// Starts the ready period, from startTime for readyTimeAmt seconds, and drops a reload left from
// before. It does nothing for an unarmed weapon, for an empty one that neither reloads nor has a
// melee swing delay, within the load grace time, or when no switch is under way.
void WeaponBehavior::ready_after_switch() {
    if (unarmed) return;
    if (!doReload && meleeSwingDelay <= 0 && ammo <= 0) return;
    if (!loaded_long_enough() || !switching()) return;
    // The routine is stopped before the flag is cleared, so an interrupted reload cannot carry on
    // behind a weapon marked as not reloading.
    stop_routine("Reload");
    set_reloading(false);
    startTime = now();
    gunAngles = gunAnglesTarget;
    apply_gun_angles();
    // The flag serves one switch-in and is used up here. The ready time is scaled, for example 0.6
    // with a modifier of 0.5 gives 0.3, and the ready sound and animation are skipped.
    if (isOffhandThrow) {
        isOffhandThrow = false;
        readyTimeAmt = readyTime * offhandThrowReadyMod;
        return;
    }
    readyTimeAmt = readyTime;
    play_aux_once(readySnd);
    if (!offhand_throw_active()) weapon_trigger("Ready");
}

void WeaponBehavior::CancelWeaponPull(bool neutralAnim) {
    fireOnReleaseState = false;
    pullAnimState = false;
    releaseAnimState = false;
    fireHoldTimer = 0;
    fireHoldMult = 0;
    if (SoundSource* aux = rt_.links.aux_source.get()) aux->stop();
    // Weapon number 0 gets no Neutral trigger, even when the caller asks for one.
    if (neutralAnim && weaponNumber != 0) weapon_trigger("Neutral");
}

// A weapon switched off in mid-reload must not come back marked as reloading; ready_after_switch
// can return before it clears the flag.
void WeaponBehavior::on_disable() { set_reloading(false); }

// ---- links ---------------------------------------------------------------------------------------------

bool WeaponBehavior::link_player() {
    // Follows main camera, PlayerCamera, player object and PlayerAgent, each step passing null on.
    // Nothing in rt_.links is written until the agent is found, so a failure leaves the earlier
    // links in place and only clears rt_.linked.
    Camera* cam = Camera::main();
    PlayerCamera* view = cam ? cam->game_object().get_component<PlayerCamera>() : nullptr;
    GameObject* player = view ? view->playerObj.get() : nullptr;
    PlayerAgent* body = player ? player->get_component<PlayerAgent>() : nullptr;
    if (!body) {
        // Logged once per run of failures; a later success resets the flag, so a new loss is
        // reported again.
        if (!rt_.reported_unlinked)
            logf("'{}': no player to hold the weapon (a main camera with a PlayerCamera whose player has a "
                 "PlayerAgent); the weapon stays idle",
                 game_object().name());
        rt_.reported_unlinked = true;
        rt_.linked = false;
        return false;
    }
    rt_.links.camera = &cam->transform();
    rt_.links.player_camera = view;
    rt_.links.player = player;
    rt_.links.holder = view->weaponObj;
    rt_.links.agent = body;
    rt_.links.walker = body->walker ? body->walker.get() : player->get_component<PlayerWalker>();
    rt_.links.sights = body->aimSights;
    GameObject* holder = rt_.links.holder.get();
    WeaponInventory* inventory = holder ? holder->get_component<WeaponInventory>() : nullptr;
    // An inventory on the weapon holder wins over the agent's own.
    rt_.links.inventory = inventory ? inventory : body->inventory.get();
    rt_.links.input = body->input;
    rt_.links.look = body->look;
    rt_.links.mount = body->weaponMount;
    // Reads the sights link set above, so it must stay below that assignment.
    rt_.links.cam_anims = rt_.links.sights ? rt_.links.sights->camAndWeapAnims.get() : nullptr;
    rt_.links.own_anim = game_object().get_component<AnimationController>();
    rt_.links.camera_anim = view->cameraAnimator ? view->cameraAnimator.get()
                                              : cam->game_object().get_component<AnimationController>();
    rt_.links.mesh_anim = weaponMesh ? weaponMesh->get_component<AnimationController>() : nullptr;
    rt_.linked = true;
    rt_.reported_unlinked = false;
    return true;
}

void WeaponBehavior::take_sound_sources(bool switch_in) {
    GameObject* holder = rt_.links.holder.get();
    std::vector<SoundSource*> sources;
    if (holder) holder->get_components(sources);
    // A missing holder counts as 0 sources. With fewer than three, all the links are cleared
    // rather than partly filled: two sources still give a silent weapon.
    if (sources.size() < kAudioSourcesNeeded) {
        logf("'{}': the weapon holder has {} sound sources, {} needed; the weapon is silent", game_object().name(),
             sources.size(), kAudioSourcesNeeded);
        rt_.links.fire_source = rt_.links.aux_source = rt_.links.auto_source2 = nullptr;
        return;
    }
    // Roles follow the order of the components on the holder, so reordering them there swaps the
    // sounds' sources.
    rt_.links.fire_source = sources[0];
    rt_.links.aux_source = sources[1];
    rt_.links.auto_source2 = sources[2];
    sources[0]->clip = fireSnd;
    // The first frame stops here; the settings below are applied at a switch-in only.
    if (!switch_in) return;
    sources[0]->spatial_blend = 0;
    sources[0]->stereo_pan = 0;
    sources[0]->velocity_update = VelocityUpdate::automatic;
    sources[2]->clip = fireSnd;
}

// Needs the agent from link_player; without it, or without a text object, the display link becomes
// null, which callers check.
void WeaponBehavior::take_ammo_displays() {
    PlayerAgent* body = rt_.links.agent.get();
    GameObject* text = body ? body->ammoText.get() : nullptr;
    GameObject* shadow = body ? body->ammoTextShadow.get() : nullptr;
    rt_.links.ammo_display = text ? text->get_component<AmmoDisplay>() : nullptr;
    rt_.links.ammo_shadow = shadow ? shadow->get_component<AmmoDisplay>() : nullptr;
}

// ---- helpers -------------------------------------------------------------------------------------------

float WeaponBehavior::now() const { return vt::time().time(); }

bool WeaponBehavior::loaded_long_enough() const { return vt::time().time_since_level_load() > kLoadGrace; }

void WeaponBehavior::play_aux_once(const SoundClipPtr& clip) {
    SoundSource* aux = rt_.links.aux_source.get();
    if (!aux || !clip) return;
    aux->volume = 1;
    aux->clip = clip;
    // The volume was just set to 1, so the scale is 1 whatever volume the source had before.
    aux->play_one_shot(clip, 1.f / aux->volume);
}

void WeaponBehavior::play_fire_once(const SoundClipPtr& clip) {
    SoundSource* fire = rt_.links.fire_source.get();
    if (!fire || !clip) return;
    fire->clip = clip;
    fire->play_one_shot(clip, fireVol);
}

void WeaponBehavior::weapon_trigger(std::string_view name) {
    if (AnimationController* anim = rt_.links.mesh_anim.get()) anim->set_trigger(name);
}

void WeaponBehavior::camera_trigger(std::string_view name) {
    if (AnimationController* anim = rt_.links.camera_anim.get()) anim->set_trigger(name);
}

void WeaponBehavior::camera_trigger(std::string_view name, float speed) {
    if (AnimationController* anim = rt_.links.camera_anim.get()) {
        // The speed stays on the controller, so later triggers sent without a speed play at it
        // too.
        anim->speed = speed;
        anim->set_trigger(name);
    }
}

// A weapon object without an animation graph has no state to wait for.
bool WeaponBehavior::own_animation_past_gate() const {
    const AnimationController* anim = rt_.links.own_anim.get();
    // A controller that is not yet initialized also counts as past the gate, so its time is not
    // read too early.
    if (!anim || !anim->initialized()) return true;
    return anim->normalized_time(0) > kAnimationGate;
}

}  // namespace vt::game
