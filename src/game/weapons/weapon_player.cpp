// What the weapon reads of the player framework and writes back, one line each, so that the fire
// cycle, reload and pose read like their rules. A part of the player that the scene lacks reads as
// idle (not sprinting, not zoomed, no input) and takes no writes.
#include "framework/aim_sights.h"
#include "framework/cam_and_weap_anims.h"
#include "framework/input_state.h"
#include "framework/look_controller.h"
#include "framework/player_agent.h"
#include "framework/player_camera.h"
#include "framework/player_walker.h"
#include "framework/weapon_inventory.h"
#include "framework/weapon_mount.h"
#include "game/weapons/weapon_behavior.h"

namespace vt::game {

// ---- body and sights -----------------------------------------------------------------------------------

float WeaponBehavior::hit_points() const {
    // A missing agent reads as 0, the same as an agent whose hitPoints is 0, so the result alone
    // cannot tell the two apart.
    const PlayerAgent* a = rt_.links.agent.get();
    return a ? a->hitPoints : 0.f;
}
bool WeaponBehavior::zoomed() const {
    const PlayerAgent* a = rt_.links.agent.get();
    return a && a->zoomed;
}
void WeaponBehavior::leave_zoom() {
    if (PlayerAgent* a = rt_.links.agent.get()) a->zoomed = false;
}
bool WeaponBehavior::can_backstab() const {
    const PlayerAgent* a = rt_.links.agent.get();
    return a && a->canBackstab;
}
// The flag lives on the sights, not on the weapon. With no sights linked it reads false even after
// set_reloading(true), so can_start_reload is then held back only by its other conditions.
bool WeaponBehavior::reloading() const {
    const AimSights* s = rt_.links.sights.get();
    return s && s->reloading;
}
// Changes the flag alone; a running Reload routine goes on until stop_routine, which is why
// offhand_melee and cut_reload_short call both.
void WeaponBehavior::set_reloading(bool on) {
    if (AimSights* s = rt_.links.sights.get()) s->reloading = on;
}
void WeaponBehavior::set_climb_offset(float offset) {
    if (AimSights* s = rt_.links.sights.get()) s->climbOffset = offset;
}
float WeaponBehavior::sway_side() const {
    const AimSights* s = rt_.links.sights.get();
    return s ? s->sideMove : 0.f;
}
float WeaponBehavior::angle_bob_scale_z() const {
    const AimSights* s = rt_.links.sights.get();
    return s ? s->bobScaleZ : 0.f;
}
// settle_pose multiplies this by angle_bob_scale_z(), so the term drops out when either the sights
// or the camera animations are missing.
float WeaponBehavior::weapon_angle_anim_z() const {
    const CamAndWeapAnims* c = rt_.links.cam_anims.get();
    return c ? c->weapAngleAnim.z : 0.f;
}

// ---- input ---------------------------------------------------------------------------------------------

bool WeaponBehavior::fire_held() const {
    const InputState* i = rt_.links.input.get();
    return i && i->fireHeld;
}
bool WeaponBehavior::fire_pressed() const {
    const InputState* i = rt_.links.input.get();
    return i && i->firePressed;
}
bool WeaponBehavior::reload_pressed() const {
    const InputState* i = rt_.links.input.get();
    return i && i->reloadPressed;
}
bool WeaponBehavior::fire_mode_pressed() const {
    const InputState* i = rt_.links.input.get();
    return i && (i->fireModePressed || i->fireModeAltPressed);
}
bool WeaponBehavior::melee_pressed() const {
    const InputState* i = rt_.links.input.get();
    return i && i->meleePressed;
}

// ---- walker --------------------------------------------------------------------------------------------

#define VT_WALKER_FLAG(fn, field)                  \
    bool WeaponBehavior::fn() const {              \
        const PlayerWalker* w = rt_.links.walker.get(); \
        return w && w->field;                      \
    }
// Each expansion is a getter that is false when no walker is linked. The first argument is the
// query's name and the second the walker's field, and they need not match: submerged() reads
// holdingBreath.
VT_WALKER_FLAG(sprinting, sprintActive)
VT_WALKER_FLAG(reload_while_sprinting, sprintReload)
VT_WALKER_FLAG(cancelling_sprint, cancelSprint)
VT_WALKER_FLAG(moving, moving)
VT_WALKER_FLAG(prone, prone)
VT_WALKER_FLAG(crouched, crouched)
VT_WALKER_FLAG(jumping, jumping)
VT_WALKER_FLAG(sprint_needs_forward, forwardSprintOnly)
VT_WALKER_FLAG(holding_object, holdingObject)
VT_WALKER_FLAG(weapon_hidden, hideWeapon)
VT_WALKER_FLAG(lower_gun_climbing, lowerGunForClimb)
VT_WALKER_FLAG(lower_gun_swimming, lowerGunForSwim)
VT_WALKER_FLAG(submerged, holdingBreath)
VT_WALKER_FLAG(prone_risen, proneRisen)
#undef VT_WALKER_FLAG

bool WeaponBehavior::grounded() const {
    // Unlike the flags above, a missing walker reads as true here: a player without one counts as
    // standing on the ground.
    const PlayerWalker* w = rt_.links.walker.get();
    return !w || w->grounded;
}
float WeaponBehavior::fall_distance() const {
    const PlayerWalker* w = rt_.links.walker.get();
    return w ? w->fallingDistance : 0.f;
}
float WeaponBehavior::camera_mid_height() const {
    const PlayerWalker* w = rt_.links.walker.get();
    return w ? w->midPos : 0.f;
}
float WeaponBehavior::standing_camera_height() const {
    const PlayerWalker* w = rt_.links.walker.get();
    return w ? w->standingCamHeight : 0.f;
}
// Both axes are zero without a walker. Reload compares the size of each with kSprintingInput, so
// the sign does not matter there.
Vec2 WeaponBehavior::move_input() const {
    const PlayerWalker* w = rt_.links.walker.get();
    return w ? Vec2(w->inputX, w->inputY) : Vec2(0.f);
}
// Only raises the flag. While it is up, no pull, off-hand strike or reload begins, and
// supervise_reload goes on to cut a running reload short.
void WeaponBehavior::hide_weapon() {
    if (PlayerWalker* w = rt_.links.walker.get()) w->hideWeapon = true;
}

// ---- inventory -----------------------------------------------------------------------------------------

bool WeaponBehavior::switching() const {
    const WeaponInventory* i = rt_.links.inventory.get();
    return i && i->switching;
}
// While this is true, pull_and_release ignores held fire and draws only for the inventory's
// pullGrenade, and offhand_melee starts no strike.
bool WeaponBehavior::offhand_throw_active() const {
    const WeaponInventory* i = rt_.links.inventory.get();
    return i && i->offhandThrowActive;
}
void WeaponBehavior::end_offhand_throw() {
    if (WeaponInventory* i = rt_.links.inventory.get()) i->offhandThrowActive = false;
}
// The three flags go down together: a pullGrenade left up could keep pull_and_release drawing, and
// offhandThrowActive left up would keep held fire and the off-hand strike blocked.
void WeaponBehavior::drop_grenade_flags() {
    if (WeaponInventory* i = rt_.links.inventory.get()) {
        i->pullGrenade = false;
        i->grenadeThrown = false;
        i->offhandThrowActive = false;
    }
}
void WeaponBehavior::stamp_sprint_switch() {
    if (WeaponInventory* i = rt_.links.inventory.get()) i->sprintSwitchTime = now();
}

// ---- camera, look and mount ----------------------------------------------------------------------------

bool WeaponBehavior::third_person() const {
    const PlayerCamera* c = rt_.links.player_camera.get();
    return c && c->thirdPerson;
}
bool WeaponBehavior::camera_rotating() const {
    const PlayerCamera* c = rt_.links.player_camera.get();
    return c && c->rotating;
}
bool WeaponBehavior::dead_zone_aiming() const {
    const LookController* l = rt_.links.look.get();
    return l && l->deadzoneAiming;
}
// Adds to what the look controller already holds, so one shot's climb does not overwrite the one
// before. The vertical share goes to recoilY, the horizontal one to recoilX.
void WeaponBehavior::add_recoil(float vertical, float horizontal) {
    if (LookController* l = rt_.links.look.get()) {
        l->recoilY += vertical;
        l->recoilX += horizontal;
    }
}
// smooth_gun_angles adds y to its y target and settle_pose adds z to the roll; zero leaves both
// unchanged.
Vec3 WeaponBehavior::mount_offset_target() const {
    const WeaponMount* m = rt_.links.mount.get();
    return m ? m->animOffsetTarget : Vec3(0.f);
}

}  // namespace vt::game
