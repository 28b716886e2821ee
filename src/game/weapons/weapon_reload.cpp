// Clip and reserve: the reload button and CheckForReload, the supervision that starts a reload on
// an empty clip and cuts one short (or completes it) when the player runs, the Reload routine for
// magazine and single-load weapons, the used-ammunition figure and the mission's failure when the
// reserve runs out.
#include "engine/audio/sound_source.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "game/gameplay/game_play_manager.h"
#include "game/weapons/weapon_behavior.h"

namespace vt::game {

namespace {
constexpr float kSprintingInput = 0.75f;  // a reload does not start while sprinting harder than this
constexpr float kReloadPitchLow = 0.95f;
}  // namespace

bool WeaponBehavior::can_start_reload() const {
    return !reloading() && ammo > 0 && doReload && !loads_nothing() && bulletsLeft < bulletsPerClip &&
           now() - shootStartTime > fireRate && !fire_held();
}

// Raising sprintReloadState keeps cut_reload_short from completing this reload past its halfway
// point. The automatic start in supervise_reload does not raise it.
void WeaponBehavior::start_reload() {
    sprintReloadState = true;
    start_routine("Reload", Reload());
}

void WeaponBehavior::reload_button() {
    if (reload_pressed() && can_start_reload()) start_reload();
}

bool WeaponBehavior::CheckForReload() {
    if (!rt_.linked || unarmed || !can_start_reload()) return false;
    start_reload();
    return true;
}

void WeaponBehavior::supervise_reload() {
    if (!doReload || meleeActive) return;
    const bool not_running = !sprinting() || reload_while_sprinting() || fire_held() || cancelling_sprint() || !moving();
    if (not_running) {
        const bool shoot_through = fire_held() && single_load() && bulletsReloaded >= 2 * bulletsToReload &&
                                   now() > reloadEndTime + reloadTime;
        if (!shoot_through) {
            if (!weapon_hidden() && bulletsLeft < 1 && now() - shootStartTime > fireRate &&
                (canShoot || reload_while_sprinting()) && ammo > 0 && !loads_nothing() && !reloading() &&
                !switching() && now() > startTime + readyTimeAmt)
                start_routine("Reload", Reload());
            if (!weapon_hidden()) return;
        }
    }
    cut_reload_short();
}

void WeaponBehavior::cut_reload_short() {
    if (!reloading()) return;
    set_reloading(false);
    stop_routine("Reload");
    if (single_load()) {
        bulletsReloaded = 0;
        reloadStartTime = reloadEndTime = reloadLastStartTime = kNoTime;
    }
    camera_trigger("CamIdle", 1);
    // With reloadTime 1.75, an interruption later than 0.875 s still fills the clip from the
    // reserve, provided sprintReloadState is down; an earlier one moves no rounds.
    if (!single_load() && now() > reloadStartTime + 0.5f * reloadTime && !sprintReloadState) {
        transfer_magazine();
        sprintReloadState = true;
        return;
    }
    if (SoundSource* aux = rt_.links.aux_source.get()) aux->clip.reset();
    if (!single_load()) weapon_trigger("Reload");
}

// Rounds are only moved, so clip plus reserve stays the same. With a clip of 30 holding 12, a
// reserve of 50 ends as 30 and 32, and a reserve of 10 as 22 and 0.
void WeaponBehavior::transfer_magazine() {
    bulletsNeeded = bulletsPerClip - bulletsLeft;
    if (ammo < bulletsNeeded) {
        bulletsLeft += ammo;
        ammo = 0;
    } else {
        ammo -= bulletsNeeded;
        bulletsLeft = bulletsPerClip;
    }
}

Routine WeaponBehavior::Reload() {
    if (meleeActive || weapon_hidden() || !loaded_long_enough()) co_return;
    // Rounds per cycle changed to 0 while a reload ran: end it rather than start cycle after
    // cycle that load nothing and skip their wait.
    if (loads_nothing()) {
        set_reloading(false);
        bulletsReloaded = 0;
        co_return;
    }
    const Vec2 input = move_input();
    if ((sprinting() && (std::abs(input.x) > kSprintingInput || std::abs(input.y) > kSprintingInput) &&
         !cancelling_sprint() && !reload_while_sprinting()) ||
        ammo <= 0)
        co_return;
    leave_zoom();
    if (!single_load()) {
        if (SoundSource* aux = rt_.links.aux_source.get()) {
            aux->volume = 1;
            aux->clip = reloadSnd;
            aux->play();
        }
        camera_trigger(PistolSprintAnim                                       ? "CamReloadPistol"
                       : weaponNumber >= 5 && weaponNumber <= 7 ? "CamReloadAK47"
                                                                : "CamReloadMP5",
                       1);
        weapon_trigger("Reload");
    }
    set_reloading(true);
    reloadStartTime = now();
    end_burst();
    if (!single_load() || bulletsReloaded > 0) co_await wait_seconds(reloadTime);
    if (!single_load()) {
        set_reloading(false);
        transfer_magazine();
        co_return;
    }
    bulletsNeeded = bulletsPerClip - bulletsLeft;
    load_single();
}

// One cycle of a single-load reload; the next cycle starts as this one ends.
void WeaponBehavior::load_single() {
    const int needed = bulletsNeeded;
    const int step = needed >= bulletsToReload ? bulletsToReload : needed;
    if (ammo >= step) {
        bulletsLeft += step;
        ammo -= step;
        // Counts a full bulletsToReload even when step was smaller, which keeps it in the unit
        // that supervise_reload compares with.
        bulletsReloaded += bulletsToReload;
    } else {
        bulletsLeft += ammo;
        ammo = 0;
    }
    // Ends the chain. A clip of 8 holding 6, loaded one at a time, goes to 7, then 8, and then a
    // closing cycle finds needed 0 and stops here.
    if (needed <= 0) {
        set_reloading(false);
        bulletsReloaded = 0;
        return;
    }
    weapon_trigger("Reload");
    camera_trigger("CamReloadSingle");
    SoundSource* aux = rt_.links.aux_source.get();
    if (bulletsToReload < needed && ammo > 0) {
        if (aux) aux->clip = reloadSnd;
        if (!prone())
            if (AnimationController* body = PlayerModelAnim.get()) body->set_trigger("ReloadSingle");
    } else {
        if (aux) aux->clip = reloadLastSnd;
        weapon_trigger("Neutral");
        if (!prone())
            if (AnimationController* body = PlayerModelAnim.get()) {
                body->set_trigger("ReloadLast");
                if (AnimationController* pump = tpShotgunAnim.get(); tpUseShotgunAnims && pump)
                    pump->set_trigger("Pump");
            }
        reloadLastStartTime = now();
        // With an empty reserve the next Reload returns at its ammo gate, so the flag has to be
        // down already at this point.
        set_reloading(false);
    }
    if (aux) {
        const float scale = vt::time().time_scale();
        aux->volume = 1;
        // The pitch follows the time scale: at half speed it lies between 0.475 and 0.5.
        aux->pitch = random::range(kReloadPitchLow * scale, scale);
        if (aux->clip) aux->play_one_shot(aux->clip, 1.f / aux->volume);
    }
    reloadEndTime = now();
    // The next cycle: after the last load it holds the reloading flag for one more reloadTime
    // (the closing animation) and then finds the clip full.
    start_routine("Reload", Reload());
}

// A reload moves rounds between the two subtracted counts and leaves the figure unchanged; a shot
// raises it by the rounds it takes.
void WeaponBehavior::GetUsedAmmo() { AmmoUsed = InitialAmmo - ammo - bulletsLeft + kAmmoUsedBase; }

void WeaponBehavior::count_used_ammo_and_fail() {
    GetUsedAmmo();
    // Looks at the reserve alone, so the mission fails once that is 0 even with rounds still in
    // the clip.
    if (ammo > 0 || unarmed || is_melee()) return;
    GamePlayManager* manager = GamePlayManager::Instance();
    if (manager && !manager->GameDone) manager->GameFailed();
}

}  // namespace vt::game
