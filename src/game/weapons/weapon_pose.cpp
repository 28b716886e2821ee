// What a shot does to the aim and what the weapon looks like between shots: the spray of each
// pellet, the camera kick and view climb of each shot, the smoothed gun angles every frame, and
// after every frame's updates the model's roll and its return to rest while aiming.
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "game/weapons/weapon_behavior.h"

namespace vt::game {

namespace {
// With shotSpread 3, the base is 0.6 aimed in selectable semi, 1 aimed otherwise, 1.5 at the hip
// in selectable semi and 3 at the hip otherwise.
constexpr float kAimedSemiSpread = 1.f / 5;
constexpr float kAimedSpread = 1.f / 3;
constexpr float kHipSemiSpread = 0.5f;
constexpr float kCrouchSpread = 0.75f;
constexpr float kGrowthBase = 1.2f;
constexpr float kCrouchMovingKick = 2.75f;
constexpr float kHipKick = 1.75f;
constexpr float kKickSlerp = 0.1f;
constexpr float kGunSmoothTime = 0.14f;
constexpr float kRollSmoothTime = 0.1f;
constexpr float kStrafeFollow = 7;
constexpr float kRestSpeed = 0.05f;

float positive_degrees(float a) { return a < 0 ? a + 360.f : a; }

// Growth of a string of shots: 1.2 until more than `before` shots, then (over + 1) ^ (1.2 / divisor).
float string_growth(int fired, int before, float divisor) {
    // With before 4 and divisor 2, four shots give 1.2, five give 2^0.6, about 1.52, and eight
    // give 5^0.6, about 2.63. The divisor must not be 0.
    if (fired > before) return std::pow(static_cast<float>(fired - before + 1), kGrowthBase / divisor);
    return kGrowthBase;
}
}  // namespace

Vec3 WeaponBehavior::SprayDirection() {
    const bool selectable_semi = fireModeSelectable && semiAuto;
    float base;
    if (rt_.linked && zoomed() && !is_melee())
        base = shotSpread * (selectable_semi ? kAimedSemiSpread : kAimedSpread);
    else
        base = selectable_semi ? shotSpread * kHipSemiSpread : shotSpread;
    shotSpreadAmt = base * (rt_.linked && crouched() ? kCrouchSpread : 1.f);
    const float g = useRecoilIncrease ? string_growth(bulletsJustFired, shotsBeforeRecoil, aimDirRecoilIncrease) : 1.f;
    const float r1 = random::value();
    const float r2 = random::value();
    // Each random value in 0..1 becomes an offset between +spread and -spread across a forward
    // axis of 1, so a width of 0.1 strays up to about 5.7 degrees on each axis. The vector is not
    // normalised here.
    const Vec3 local(g * shotSpreadAmt * (1 - 2 * r1), g * shotSpreadAmt * (1 - 2 * r2), 1);
    const Transform& frame = rt_.linked && third_person() && rt_.links.camera ? *rt_.links.camera : transform();
    return frame.transform_direction(local);
}

void WeaponBehavior::WeaponKick() {
    if (!rt_.linked || third_person()) return;
    if ((zoomed() || prone()) && !is_melee()) {
        kickUpAmt = kickUp;
        kickSideAmt = kickSide;
        kickRollAmt = kickRoll;
    } else {
        kickRollAmt = kickRoll * 0.5f;
        // With kickUp 7 the hip kick is 12.25, moving while crouched makes it 19.25, and the aimed
        // or prone branch above keeps 7.
        const float f = crouched() && (move_.x != 0 || move_.y != 0) ? kCrouchMovingKick : kHipKick;
        kickUpAmt = kickUp * f;
        kickSideAmt = kickSide * f;
    }
    const float side = random::range(-2 * kickSideAmt, 2 * kickSideAmt);
    const float up = random::range(1.5f * kickUpAmt, 2 * kickUpAmt);
    const bool dead_zone = dead_zone_aiming();
    if (!dead_zone) {
        const float v = random::value();
        // Picks a side first and then at least half the full strength, so the roll stays clear of
        // zero: a kickRollAmt of 15 gives 11.25 to 22.5 degrees either way after the factor 1.5.
        const float roll = v <= 0.5f ? random::range(-kickRollAmt, -0.5f * kickRollAmt)
                                     : random::range(0.5f * kickRollAmt, kickRollAmt);
        randZkick = 1.5f * roll;
    }

    if (Transform* cam = rt_.links.camera.get()) {
        const Vec3 e = to_euler(cam->local_rotation());
        kickRotation = euler(positive_degrees(e.x) - up, positive_degrees(e.y) - side, positive_degrees(e.z));
        cam->set_local_rotation(slerp(cam->local_rotation(), kickRotation, kKickSlerp));
    }

    if (!useViewClimb || dead_zone) return;
    float vertical = 0, horizontal = 0;
    if (useRecoilIncrease) {
        // Prone holds this at 0.5 however long the string. Otherwise, with the defaults (4 shots,
        // 1.75), the fourth shot gives 1.2 and the sixth 3^(1.2 / 1.75), about 2.12.
        const float d = bulletsJustFired > shotsBeforeRecoil && !prone()
                            ? std::pow(static_cast<float>(bulletsJustFired - shotsBeforeRecoil + 1),
                                       kGrowthBase / viewKickIncrease)
                            : (prone() ? 0.5f : kGrowthBase);
        if (viewClimbUp > 0) vertical = d / 6 * (up * 0.125f * viewClimbUp);
        if (viewClimbSide > 0 || viewClimbRight > 0) horizontal = d * 0.5f * (side * 0.25f * viewClimbSide + viewClimbRight);
    } else {
        if (viewClimbUp > 0) vertical = up * 0.125f * viewClimbUp;
        if (viewClimbSide > 0 || viewClimbRight > 0) horizontal = side * 0.25f * viewClimbSide + viewClimbRight;
    }
    add_recoil(vertical, horizontal);
}

void WeaponBehavior::apply_gun_angles() { transform().set_local_euler_angles(gunAngles); }

void WeaponBehavior::smooth_gun_angles() {
    const float dt = vt::time().smooth_delta_time();
    if (dt <= 0 || unarmed) return;
    const Vec3 mount = mount_offset_target();
    gunAngles.x = smooth_damp_angle(gunAngles.x, gunAnglesTarget.x, gunAngleVel.x, kGunSmoothTime, dt);
    gunAngles.y = smooth_damp_angle(gunAngles.y, gunAnglesTarget.y + mount.y, gunAngleVel.y, kGunSmoothTime, dt);
    gunAngles.z = smooth_damp_angle(gunAngles.z, gunAnglesTarget.z, gunAngleVel.z, kGunSmoothTime, dt);
    apply_gun_angles();
}

void WeaponBehavior::settle_pose() {
    const Time& clock = vt::time();
    const float dt = clock.smooth_delta_time();
    if (clock.time_scale() <= 0 || clock.delta_time() <= 0 || dt <= 0) return;

    float target = 0;
    // For fireRate after a shot the target stays 0, so an attack rolls the model back out of the
    // block or backstab pose.
    if (now() > shootStartTime + fireRate) {
        const bool backstab = can_backstab();
        if (zoomIsBlock && zoomed())
            target = backstab ? backstabRoll : blockRoll;
        else
            target = backstab ? backstabRoll : 0;
    }
    weapRollAmt = target;
    weapRollAmtSmoothed = smooth_damp_angle(weapRollAmtSmoothed, target, rollAngleVel, kRollSmoothTime, dt);
    // Closes dt * 7 of the gap each frame: 14% in a frame of 0.02 s. The clamp stops a frame
    // longer than 1/7 s from overshooting.
    strafeSmoothed += (move_.x - strafeSmoothed) * clamp(dt * kStrafeFollow, 0.f, 1.f);

    GameObject* mesh = weaponMesh.get();
    if (!mesh) return;
    Transform& model = mesh->transform();
    rollRot = initialRollAngle + weapRollAmtSmoothed + sway_side() * rollSwayAmt + mount_offset_target().z -
              strafeSmoothed * strafeRoll - weapon_angle_anim_z() * angle_bob_scale_z();
    // The angle still missing between the model's present roll and rollRot. Rotating by this
    // difference makes the roll land on rollRot instead of adding up frame after frame.
    rollNeutralAngle = delta_angle(model.local_euler_angles().z, rollRot);
    // Turning about a pivot away from the model's origin also shifts its position; while aiming,
    // this draws it back toward the rest place at 0.05 units per second.
    if (zoomed() && !zoomIsBlock)
        model.set_local_position(move_towards(model.local_position(), weaponMeshInitalPos, dt * kRestSpeed));
    // The muzzle-flash node is preferred over the shot origin; with neither, rollRot is still
    // computed but the model does not turn.
    const Transform* pivot = muzzleFlash ? muzzleFlash.get() : shotOrigin.get();
    if (pivot) model.rotate_around(pivot->position(), model.forward(), rollNeutralAngle);
}

}  // namespace vt::game
