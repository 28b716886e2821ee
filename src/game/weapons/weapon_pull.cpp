// The two firing styles beside the plain trigger. A pull-and-release weapon (a bow, a throwable,
// the inventory's grenade) draws while fire is held and shoots `releaseTime` after the pull ends;
// the time held, over `maxHoldTime`, is the draw fraction fireHoldMult (0..1) that the launch turns
// into damage, speed and a grenade's fuse. The off-hand melee is a quick strike with the melee
// button (or with fire once clip and reserve are empty, with meleeIfNoAmmo): it cuts a reload
// short and goes through Fire with most of its gates lifted, reaching offhandMeleeRange.
//
// Both run every frame after the reload button and before the trigger; they hand over to the fire
// cycle through doReleaseFire (the release shot is due) and meleeActive (a strike in progress).
#include <algorithm>

#include "engine/audio/sound_source.h"
#include "engine/core/engine.h"
#include "framework/input_state.h"
#include "framework/look_controller.h"
#include "framework/weapon_inventory.h"
#include "game/weapons/weapon_behavior.h"

namespace vt::game {

namespace {
constexpr float kSteepestMeleePitch = -70;  // degrees; looking further down refuses a strike
constexpr int kBowAnims = 6, kThrowAnims = 7;
}  // namespace

bool WeaponBehavior::may_pull() const {
    const WeaponInventory* inventory = rt_.links.inventory.get();
    return ammo > 0 && !meleeActive && !camera_rotating() && !(inventory && inventory->displayingGrenade) &&
           !holding_object() && !weapon_hidden() && !hideAnimState;
}

void WeaponBehavior::pull_and_release() {
    if (!may_pull()) return;
    WeaponInventory* inventory = rt_.links.inventory.get();
    const bool grenade = inventory && inventory->grenadeWeapon == weaponNumber;
    const InputState* in = rt_.links.input.get();
    const bool pulling = ((fire_held() && !offhand_throw_active()) || (grenade && inventory->pullGrenade)) &&
                         now() - shootStartTime > fireRate && now() > releaseTimer + releaseTime;
    if (pulling) {
        if (fireHoldTimer < maxHoldTime) {
            fireHoldTimer += vt::time().delta_time();
            fireHoldMult = maxHoldTime > 0 ? std::min(1.f, fireHoldTimer / maxHoldTime) : 1.f;
        }
        if (!pullAnimState && !releaseAnimState) {
            weapon_trigger("Pull");
            if (AnimationController* body = PlayerModelAnim.get(); body && tpWeaponAnimType == kBowAnims) {
                body->set_trigger("BowPull");
                if (AnimationController* bow = tpBowAnim.get(); bow && bow->initialized() && !prone())
                    bow->set_trigger("BowPull");
            }
            if (doCamPullAnim1) camera_trigger("CamMeleeSwingRight", CamPullAnim1speed);
            if (doCamPullAnim2) camera_trigger("CamSwitch", CamPullAnim2speed);
            play_aux_once(pullSnd);
            pullTimer = now();
            pullAnimState = releaseAnimState = fireOnReleaseState = true;
            doReleaseFire = false;
        }
        // The grenade button let go: the throw goes ahead as a release.
        if (grenade && inventory->pullGrenade && !(in && in->grenadeHeld)) inventory->pullGrenade = false;
    } else if (fireOnReleaseState && now() > pullTimer + pullTime && now() > startTime + readyTimeAmt) {
        pullAnimState = false;
        releaseTimer = now();
        if (!(has_clip() && reloading())) {
            weapon_trigger("Fire");
            if (AnimationController* body = PlayerModelAnim.get(); body && tpWeaponAnimType == kThrowAnims)
                body->set_trigger("Throw");
            if (AnimationController* bow = tpBowAnim.get(); bow && bow->initialized()) bow->set_trigger("Release");
            if (doCamReleaseAnim1) camera_trigger("CamMeleeSwingRight", CamReleaseAnim1speed);
            if (doCamReleaseAnim2) camera_trigger("CamSwitch", CamReleaseAnim2speed);
        }
        fireOnReleaseState = false;
    }
    if (fireOnReleaseState || !(now() > releaseTimer + releaseTime) || !releaseAnimState) return;
    if (!(has_clip() && reloading())) {
        doReleaseFire = true;
        if (SoundSource* aux = rt_.links.aux_source.get()) aux->stop();
    }
    releaseAnimState = false;
    // Only a throw that has left tells the inventory so; before the first pull there is none.
    if (grenade && offhand_throw_active()) inventory->grenadeThrown = true;
}

void WeaponBehavior::offhand_melee() {
    const LookController* look = rt_.links.look.get();
    const bool steep = look && look->pitch <= kSteepestMeleePitch && !allowDownwardMelee;
    const bool considered = !holding_object() && !weapon_hidden() && !camera_rotating() && !steep;
    if (considered) {
        const bool out_of_ammo = meleeIfNoAmmo && !is_melee() && ammo == 0 && bulletsLeft == 0 && fire_pressed();
        const bool may_start = (melee_pressed() || out_of_ammo) && !meleeActive && now() - shootStartTime > fireRate &&
                               now() > lastMeleeTime + meleeAttackTime && !offhand_throw_active() && fireHoldMult == 0 &&
                               now() > startTime + readyTimeAmt && !(prone() && moving()) && !burstState;
        if (may_start) {
            meleeActive = meleeBlendState = true;
            lastMeleeTime = now();
            lastFireTime = nextFireTime = 0;
            stop_routine("Reload");
            set_reloading(false);
            if (SoundSource* aux = rt_.links.aux_source.get()) aux->clip.reset();
            Fire();
        }
    }
    if (now() > lastMeleeTime + meleeAttackTime) {
        meleeActive = false;
        if (single_load()) meleeBlendState = false;
    }
}

}  // namespace vt::game
