#pragma once
// The weapon's designer fields and its shot state, grouped by purpose into described records that
// WeaponBehavior inherits in this order, so that every field keeps its own name on the component
// and scene files set them as the component's own. A default here is the value a new weapon has;
// fields marked "by code" are state the weapon keeps and scene data normally leaves alone.
#include <cstdint>
#include <memory>

#include <boost/describe.hpp>

#include "ai/ai_sound_maker.h"
#include "engine/animation/animation_controller.h"
#include "engine/audio/sound_clip.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/reflect/field_types.h"

namespace vt::game {

using SoundClipPtr = std::shared_ptr<const SoundClip>;

// The editor's state of the weapon's inspector page (folded sections, the selected tab), kept so
// that scene files keep it; nothing at run time reads it.
struct WeaponEditorFields {
    bool openCloseEvents = false;
    bool openCloseWindow = false;
    std::int32_t selectedToolbar = 0;
};
BOOST_DESCRIBE_STRUCT(WeaponEditorFields, (), (openCloseEvents, openCloseWindow, selectedToolbar))

// What kind of weapon the settings make (see WeaponBehavior's kind queries).
struct WeaponKindFields {
    bool unarmed = false;  // the empty hand: no ammunition, no firing, no melee
};
BOOST_DESCRIBE_STRUCT(WeaponKindFields, (), (unarmed))

struct WeaponAmmoFields {
    std::int32_t ammo = 150;             // reserve outside the clip, clamped to 0..maxAmmo at set-up
    std::int32_t bulletsLeft = 0;        // in the clip, clamped to 0..bulletsPerClip at set-up
    std::int32_t bulletsPerClip = 30;
    std::int32_t bulletsToReload = 50;   // per reload cycle; below bulletsPerClip makes a single-load reload
    std::int32_t maxAmmo = 999;
    bool doReload = true;                // false: no clip, every shot takes one from the reserve
    bool nonReloadWeapon = false;        // a reserve-fed weapon stays shown with an empty reserve
    std::int32_t InitialAmmo = 0;        // by code: the reserve at set-up, before clamping
    std::int32_t AmmoUsed = 0;           // by code: the results screen's shots figure
    std::int32_t bulletsNeeded = 0;      // by code
    std::int32_t bulletsReloaded = 0;    // by code: loaded so far in a single-load reload
};
BOOST_DESCRIBE_STRUCT(WeaponAmmoFields, (),
                      (ammo, bulletsLeft, bulletsPerClip, bulletsToReload, maxAmmo, doReload, nonReloadWeapon,
                       InitialAmmo, AmmoUsed, bulletsNeeded, bulletsReloaded))

struct WeaponDamageFields {
    std::int32_t damage = 10;   // per pellet hit or swing
    float damageAmt = 0;        // by code: damage of the hit being applied
    std::int32_t force = 200;   // push given to a struck body
    // range and bulletMask are the inventory's view of the weapon (InventoryWeapon)
    float rangeAmt = 0;             // by code
    std::int32_t hitCount = 0;      // by code: pellets of the current shot that struck flesh
    std::uint32_t liquidMask = 0;   // by code: bulletMask without the water layer
};
BOOST_DESCRIBE_STRUCT(WeaponDamageFields, (), (damage, damageAmt, force, rangeAmt, hitCount, liquidMask))

struct WeaponFireTimingFields {
    float fireRate = 0.097f;                 // seconds between shots
    double nextFireTime = 0;                 // by code: the shot grid, on the audio or the game clock
    double lastFireTime = 0;                 // by code
    double schedulingTime = 0.1;             // how far ahead of nextFireTime a shot may be taken
    double firingPauseMinimumTime = 0.05;    // a longer gap restarts the grid (fireRate after switch-in)
    double time = 0;                         // by code: clock reading of the current attempt
    double oldTime = 0;                      // by code: audio clock sampled while fire is up
    float oldTimeChecked = 0;                // by code: game time of that sample
    bool audioDisabled = false;              // by code: shots timed by the game clock
    float shootStartTime = -16;              // game time of the last shot (-1 after set-up)
    float startTime = 0;                     // game time of the last switch-in
    float readyTime = 0.6f;                  // after switch-in before the weapon may act
    float readyTimeAmt = 0;                  // by code: the ready delay in force
    float offhandThrowReadyMod = 0.4f;
    bool isOffhandThrow = false;             // set by the grenade flow before switch-in
    float recoveryTime = 0;                  // by code: when the weapon came back from a sprint
    float recoveryTimeAmt = 0;               // by code: 0.2 for pistols, else 0.4
    bool canShoot = true;                    // by code: the stance allows shooting
    bool shooting = false;                   // by code: a shot within the last 0.2 s
    std::int32_t bulletsJustFired = 0;       // by code: shots of the current string
    float firePitch = 1;                     // by code: pitch of the last shot, 0.96..1
    float fireVol = 0.9f;
    bool silentShots = false;                // the current shot makes no noise (read by others)
    bool initialSilentShots = false;         // by code
    bool cantFireState = false;              // by code: one dry or under-water click per press
    bool waterFireState = false;             // by code
    bool fireableUnderwater = true;
    bool disableFiring = false;              // no firing in third person
};
BOOST_DESCRIBE_STRUCT(WeaponFireTimingFields, (),
                      (fireRate, nextFireTime, lastFireTime, schedulingTime, firingPauseMinimumTime, time,
                       oldTime, oldTimeChecked, audioDisabled, shootStartTime, startTime, readyTime,
                       readyTimeAmt, offhandThrowReadyMod, isOffhandThrow, recoveryTime, recoveryTimeAmt,
                       canShoot, shooting, bulletsJustFired, firePitch, fireVol, silentShots,
                       initialSilentShots, cantFireState, waterFireState, fireableUnderwater, disableFiring))

struct WeaponFireModeFields {
    std::int32_t projectileCount = 1;  // pellets or projectiles per shot
    bool fireModeSelectable = false;
    bool fireModeState = false;        // by code: one mode change per press
    bool semiAuto = false;
    bool semiState = false;            // by code: this press has fired
    bool burstFire = false;
    bool burstAndAuto = false;         // burst takes part in the mode cycle
    std::int32_t burstShots = 3;
    bool burstState = false;           // by code: a burst is running
    bool burstHold = false;            // by code: this press started a burst
    std::int32_t burstShotsFired = 0;  // by code
};
BOOST_DESCRIBE_STRUCT(WeaponFireModeFields, (),
                      (projectileCount, fireModeSelectable, fireModeState, semiAuto, semiState, burstFire,
                       burstAndAuto, burstShots, burstState, burstHold, burstShotsFired))

struct WeaponProjectileFields {
    std::int32_t projectilePoolIndex = 0;  // 0: hit-scan
    float projSpawnForward = 0.5f;
    Vec3 BulletSpawnOffset{0.f};
    Ref<GameObject> projectile;            // by code
    Ref<RigidBody> projBody;               // by code
    float projectileForce = 0;
    bool pullProjectileForce = false;
    float minimumProjForce = 1.5f;
    float projectileForceAmt = 0;          // by code
    float projRotUp = 0;
    float projRotSide = 0;
    float fuseTime = 2;
};
BOOST_DESCRIBE_STRUCT(WeaponProjectileFields, (),
                      (projectilePoolIndex, projSpawnForward, BulletSpawnOffset, projectile, projBody,
                       projectileForce, pullProjectileForce, minimumProjForce, projectileForceAmt, projRotUp,
                       projRotSide, fuseTime))

struct WeaponPullFields {
    bool fireOnRelease = false;        // bow or throwable
    bool fireOnReleaseState = false;   // by code
    bool doReleaseFire = false;        // by code: the release shot is due
    float pullTime = 0.5f;
    float pullTimer = 0.5f;
    float releaseTime = 0.5f;
    float releaseTimer = 0.5f;
    float maxHoldTime = 3;
    float fireHoldTimer = 0;           // by code
    float fireHoldMult = 0;            // by code: draw fraction 0..1
    bool pullAnimState = false;        // by code
    bool releaseAnimState = false;     // by code
    bool doCamPullAnim1 = false;
    bool doCamPullAnim2 = false;
    bool doCamReleaseAnim1 = false;
    bool doCamReleaseAnim2 = false;
    float CamPullAnim1speed = 1;
    float CamPullAnim2speed = 1;
    float CamReleaseAnim1speed = 1;
    float CamReleaseAnim2speed = 1;
    std::int32_t tpWeaponAnimType = 0;  // 6 bow, 7 throwable
};
BOOST_DESCRIBE_STRUCT(WeaponPullFields, (),
                      (fireOnRelease, fireOnReleaseState, doReleaseFire, pullTime, pullTimer, releaseTime,
                       releaseTimer, maxHoldTime, fireHoldTimer, fireHoldMult, pullAnimState, releaseAnimState,
                       doCamPullAnim1, doCamPullAnim2, doCamReleaseAnim1, doCamReleaseAnim2, CamPullAnim1speed,
                       CamPullAnim2speed, CamReleaseAnim1speed, CamReleaseAnim2speed, tpWeaponAnimType))

struct WeaponMeleeFields {
    float meleeSwingDelay = 0;      // not 0: a melee weapon
    float tpMeleeSwingDelay = 1;
    bool swingSide = false;         // by code: false left, true right
    bool offhandMeleeAttack = false;
    float meleeAttackTime = 0.3f;
    float offhandMeleeDelay = 0.15f;
    float offhandMeleeRange = 1.5f;
    float offhandMeleeDamage = 100;
    bool allowDownwardMelee = true;
    bool meleeIfNoAmmo = false;
    float lastMeleeTime = 0;        // by code
    bool meleeActive = false;       // by code: an off-hand melee is in progress
    bool meleeBlendState = false;   // by code
};
BOOST_DESCRIBE_STRUCT(WeaponMeleeFields, (),
                      (meleeSwingDelay, tpMeleeSwingDelay, swingSide, offhandMeleeAttack, meleeAttackTime,
                       offhandMeleeDelay, offhandMeleeRange, offhandMeleeDamage, allowDownwardMelee, meleeIfNoAmmo,
                       lastMeleeTime, meleeActive, meleeBlendState))

struct WeaponReloadFields {
    float reloadTime = 1.75f;           // one reload, or one single-load cycle
    float reloadStartTime = -16;        // by code; -16 is "none"
    float reloadEndTime = -16;          // by code
    float reloadLastStartTime = -16;    // by code
    float reloadLastTime = 1.2f;        // closing animation of a single-load reload
    bool lastReload = false;            // by code
    bool sprintReloadState = false;     // by code
    bool PistolSprintAnim = false;      // pistol reload camera animation and short sprint recovery
};
BOOST_DESCRIBE_STRUCT(WeaponReloadFields, (),
                      (reloadTime, reloadStartTime, reloadEndTime, reloadLastStartTime, reloadLastTime, lastReload,
                       sprintReloadState, PistolSprintAnim))

// The aim of the current shot (all by code except shotOriginDist).
struct WeaponAimFields {
    Vec3 direction{0.f};            // spray direction of the current pellet
    Vec3 weaponLookDirection{0.f};  // camera to 20 units along the weapon's forward ray
    Vec3 lookDirection{0.f};        // chest point to the aimed point
    Vec3 origin{0.f};               // shot origin, refreshed every frame
    float shotOriginDist = 0.5f;
};
BOOST_DESCRIBE_STRUCT(WeaponAimFields, (), (direction, weaponLookDirection, lookDirection, origin, shotOriginDist))

struct WeaponReferenceFields {
    Ref<GameObject> weaponMesh;                  // the visible model, with the weapon's animation controller
    Ref<AnimationController> PlayerModelAnim;    // third-person body and weapon animations (each optional)
    Ref<AnimationController> tpPistolAnim;
    Ref<AnimationController> tpShotgunAnim;
    Ref<AnimationController> tpBowAnim;
    bool tpUseShotgunAnims = false;
    Ref<AiSoundMaker> GunShotSound;              // alerts the enemies at the muzzle on every shot
    Ref<Transform> shotOrigin;                   // explicit shot origin
    Ref<Transform> muzzleFlash;                  // muzzle-flash node, pivot of the weapon roll
    SoundClipPtr fireSnd;
    SoundClipPtr meleeSnd;
    SoundClipPtr reloadSnd;
    SoundClipPtr reloadLastSnd;
    SoundClipPtr noammoSnd;                      // dry fire, mode click, light click
    SoundClipPtr readySnd;
    SoundClipPtr pullSnd;
    Ref<GameObject> CamBullet;                   // by code: the projectile carrying the action camera
};
BOOST_DESCRIBE_STRUCT(WeaponReferenceFields, (),
                      (weaponMesh, PlayerModelAnim, tpPistolAnim, tpShotgunAnim, tpBowAnim, tpUseShotgunAnims,
                       GunShotSound, shotOrigin, muzzleFlash, fireSnd, meleeSnd, reloadSnd, reloadLastSnd,
                       noammoSnd, readySnd, pullSnd, CamBullet))

// Settings the weapon's own logic never reads: aim-down-sights, blocking, third person, the
// view-model positions, bob, sway and the shell look, read by the player framework.
struct WeaponSightFields {
    bool canZoom = true;
    bool canJumpZoom = false;
    bool hitCancelsBlock = true;
    bool slomoBackstab = true;
    float blockDefenseAmt = 0.5f;
    float blockCoverage = 0.45f;
    bool onlyBlockMelee = false;
    bool shootFromBlock = false;
    // zoomFOV (55) is the inventory's view of the weapon (InventoryWeapon)
    float zoomFOVTp = 0;
    float zoomFOVDz = 53;
    float zoomSensitivity = 0.3f;
    bool fpZoomForTp = false;
    bool showAimingCrosshair = true;
    bool showZoomedCrosshair = false;
    float verticalDZUpper = 31;
    float verticalDZLower = 12;
    float horizontalDZ = 48;
    float unzoomXPosition = -0.02f;
    float unzoomYPosition = 0.0127f;
    float unzoomZPosition = 0;
    float zoomXPosition = -0.07f;
    float zoomYPosition = 0.032f;
    float zoomZPosition = 0;
    float backstabXPosition = -0.07f;
    float backstabYPosition = 0.032f;
    float backstabZPosition = 0;
    float crouchWalkYPosition = -0.01f;
    float crouchYPosition = -0.005f;
    float crouchXPosition = -0.005f;
    float walkYPosition = -0.008f;
    float sprintXPosition = 0.075f;
    float sprintYPosition = 0.0075f;
    float sprintZPosition = 0;
};
BOOST_DESCRIBE_STRUCT(WeaponSightFields, (),
                      (canZoom, canJumpZoom, hitCancelsBlock, slomoBackstab, blockDefenseAmt, blockCoverage,
                       onlyBlockMelee, shootFromBlock, zoomFOVTp, zoomFOVDz, zoomSensitivity, fpZoomForTp,
                       showAimingCrosshair, showZoomedCrosshair, verticalDZUpper, verticalDZLower, horizontalDZ,
                       unzoomXPosition, unzoomYPosition, unzoomZPosition, zoomXPosition, zoomYPosition,
                       zoomZPosition, backstabXPosition, backstabYPosition, backstabZPosition,
                       crouchWalkYPosition, crouchYPosition, crouchXPosition, walkYPosition, sprintXPosition,
                       sprintYPosition, sprintZPosition))

struct WeaponBobFields {
    Vec3 walkBobAngles{1.f};
    Vec3 walkBobPosition{1.f};
    Vec3 sprintBobAngles{1.f};
    Vec3 sprintBobPosition{1.f};
    Vec3 zoomBobAngles{1.f};
    Vec3 zoomBobPosition{1.f};
    Vec3 crouchBobAngles{1.f};
    Vec3 crouchBobPosition{1.f};
    Vec3 proneBobAngles{1.f};
    Vec3 proneBobPosition{1.f};
    float swayAmountUnzoomed = 1;
    float swayAmountZoomed = 1;
    float idleSwayAmt = 1;
    float swimIdleSwayAmt = 1;
    float zoomIdleSwayAmt = 1;
    bool verticalWeapon = false;
    float strafeSideUnzoom = 0.5f;
    float strafeSideZoom = 0.2f;
    float strafeSideSprint = 0.2f;
    bool tpOffhandMeleeIsBash = false;
    float tpSwingTimeL = 0.14f;
    float tpSwingTimeR = 0.25f;
    float kickBackAmtUnzoom = -0.025f;
    float kickBackAmtZoom = -0.0175f;
    Ref<GameObject> shell2;
    float shellRotateUp = 0.25f;
    float shellRotateSide = 0.25f;
    std::int32_t shellDuration = 5;
    SoundClipPtr blockSound;
    float pointRange2Cam = 8;
    float pointRange1Cam = 0.2f;
    bool useBarrelSmoke = true;
    float pullBackAmt = 0;
    bool reloadState = false;
    bool fireActive = false;
    bool emitBarrelSmoke = false;
    float barrelSmokeTime = 0;
    bool initSpec = false;
    float smoothedSpec = 0;
    bool kickRollState = false;
    bool lightOnState = false;
};
BOOST_DESCRIBE_STRUCT(WeaponBobFields, (),
                      (walkBobAngles, walkBobPosition, sprintBobAngles, sprintBobPosition, zoomBobAngles,
                       zoomBobPosition, crouchBobAngles, crouchBobPosition, proneBobAngles, proneBobPosition,
                       swayAmountUnzoomed, swayAmountZoomed, idleSwayAmt, swimIdleSwayAmt, zoomIdleSwayAmt,
                       verticalWeapon, strafeSideUnzoom, strafeSideZoom, strafeSideSprint, tpOffhandMeleeIsBash,
                       tpSwingTimeL, tpSwingTimeR, kickBackAmtUnzoom, kickBackAmtZoom, shell2, shellRotateUp,
                       shellRotateSide, shellDuration, blockSound, pointRange2Cam, pointRange1Cam, useBarrelSmoke,
                       pullBackAmt, reloadState, fireActive, emitBarrelSmoke, barrelSmokeTime, initSpec,
                       smoothedSpec, kickRollState, lightOnState))

// Spray of the pellets and the kick of each shot.
struct WeaponSprayFields {
    float shotSpread = 0;               // base spray half-width, in units of the forward axis
    float shotSpreadAmt = 0;            // by code
    bool useRecoilIncrease = false;     // spray and view climb grow over a string of shots
    std::int32_t shotsBeforeRecoil = 4;
    float aimDirRecoilIncrease = 2;
    float viewKickIncrease = 1.75f;
    bool useWeaponKick = true;
    float kickUp = 7;                   // degrees
    float kickSide = 2;
    float kickRoll = 15;
    float kickUpAmt = 0;                // by code
    float kickSideAmt = 0;              // by code
    float kickRollAmt = 20;             // by code
    Quat kickRotation = kIdentity;      // by code
    float randZkick = 0;                // by code: roll kick of the last shot, read by others
    bool useViewClimb = false;
    float viewClimbUp = 1;
    float viewClimbSide = 1;
    float viewClimbRight = 0.75f;
};
BOOST_DESCRIBE_STRUCT(WeaponSprayFields, (),
                      (shotSpread, shotSpreadAmt, useRecoilIncrease, shotsBeforeRecoil, aimDirRecoilIncrease,
                       viewKickIncrease, useWeaponKick, kickUp, kickSide, kickRoll, kickUpAmt, kickSideAmt,
                       kickRollAmt, kickRotation, randZkick, useViewClimb, viewClimbUp, viewClimbSide,
                       viewClimbRight))

// The weapon's pose: its smoothed angles and the roll of its model.
struct WeaponPoseFields {
    Vec3 gunAngles{0.f};           // by code
    Vec3 gunAnglesTarget{0.f};     // set by the framework
    Vec3 gunAngleVel{0.f};         // by code
    float weapRollAmt = 1;         // by code
    float weapRollAmtSmoothed = 0; // by code
    float rollAngleVel = 0;        // by code
    float backstabRoll = 30;
    float blockRoll = 30;
    bool zoomIsBlock = false;
    float rollSwayAmt = 30;
    float strafeRoll = 0.5f;
    float strafeSmoothed = 0;      // by code
    float initialRollAngle = 0;    // by code
    float rollRot = 0;             // by code
    float rollNeutralAngle = 0;    // by code
    Vec3 weaponMeshInitalPos{0.f}; // by code
};
BOOST_DESCRIBE_STRUCT(WeaponPoseFields, (),
                      (gunAngles, gunAnglesTarget, gunAngleVel, weapRollAmt, weapRollAmtSmoothed, rollAngleVel,
                       backstabRoll, blockRoll, zoomIsBlock, rollSwayAmt, strafeRoll, strafeSmoothed,
                       initialRollAngle, rollRot, rollNeutralAngle, weaponMeshInitalPos))

// Flash, smoke, tracers and shells of each shot.
struct WeaponShotEffectFields {
    Ref<Renderer> TPmuzzleRenderer;
    Color muzzleFlashColor{1.f, 1.f, 1.f, 0.f};  // alpha is the visible strength
    float muzzleFlashReduction = 6.5f;           // alpha lost per second
    Ref<GameObject> muzzleLightObj;
    float muzzleLightDelay = 0.1f;
    float muzzleLightReduction = 100;
    bool muzzActive = true;
    Ref<Transform> thirdPersonSmokePos;
    bool useMuzzleSmoke = true;
    Ref<ParticleSystem> muzzleSmokeParticles;
    Vec3 muzzleSmokeOffset{0.f};
    Color muzzleSmokeColor{1.f};
    float muzzleSmokeAlpha = 0.25f;
    float smokeForward = 0.15f;
    Ref<ParticleSystem> barrelSmokeParticles;
    std::int32_t barrelSmokeShots = 0;
    Vec3 barrelSmokeOffset{0.f};
    float barrelSmokeDuration = 0.35f;
    bool barrelSmokeActive = false;  // by code
    bool useTracers = true;
    Vec3 tracerOffset{0.f};
    float tracerDist = 0;
    float tracerSwimDist = 0;
    float tracerDistTp = 0;
    Vec3 tracerOrigin{0.f};          // by code
    bool spawnShell = false;
    std::int32_t shellRBPoolIndex = 0;
    Ref<Transform> shellEjectPosition;
    Ref<Transform> shellEjectPositionZoom;
    Ref<Transform> shellEjectPositionTP;
    Ref<Transform> shellEjectPos;    // by code
    float shellEjectDelay = 0;
    Vec3 shellScale{1.f};
    float shellForce = 0.2f;
    float shellUp = 0.75f;
    float shellSide = 1;
    float shellForward = 0.1f;
    Vec3 shellEjectDirection{0.f};   // by code
    Ref<GameObject> shell;           // by code
};
BOOST_DESCRIBE_STRUCT(WeaponShotEffectFields, (),
                      (TPmuzzleRenderer, muzzleFlashColor, muzzleFlashReduction, muzzleLightObj, muzzleLightDelay,
                       muzzleLightReduction, muzzActive, thirdPersonSmokePos, useMuzzleSmoke, muzzleSmokeParticles,
                       muzzleSmokeOffset, muzzleSmokeColor, muzzleSmokeAlpha, smokeForward, barrelSmokeParticles,
                       barrelSmokeShots, barrelSmokeOffset, barrelSmokeDuration, barrelSmokeActive, useTracers,
                       tracerOffset, tracerDist, tracerSwimDist, tracerDistTp, tracerOrigin, spawnShell,
                       shellRBPoolIndex, shellEjectPosition, shellEjectPositionZoom, shellEjectPositionTP,
                       shellEjectPos, shellEjectDelay, shellScale, shellForce, shellUp, shellSide, shellForward,
                       shellEjectDirection, shell))

// Shading of the model in the sun's shadow and the weapon-mounted light.
struct WeaponLightFields {
    bool shadeWeapon = false;
    bool manualShadingMode = false;
    bool shaded = false;               // set by others when manualShadingMode
    Ref<Transform> sunLightObj;        // copied from the inventory
    Color shadeColor{1.f};             // copied from the inventory
    Color smoothedColor{1.f};
    float updateInterval = 0.25f;
    float lastUpdate = 0;              // by code
    Vec3 litPos{0.f};                  // by code
    Ref<Renderer> ignoreMeshShading;
    bool useLight = false;
    bool lightOn = false;
    bool useZoomSwitch = false;
    bool flipLightFacing = false;
    Ref<Transform> lightBaseObj;
    Ref<Renderer> lightConeMesh;
    Ref<Light> spot;
    Ref<Light> point;
};
BOOST_DESCRIBE_STRUCT(WeaponLightFields, (),
                      (shadeWeapon, manualShadingMode, shaded, sunLightObj, shadeColor, smoothedColor,
                       updateInterval, lastUpdate, litPos, ignoreMeshShading, useLight, lightOn, useZoomSwitch,
                       flipLightFacing, lightBaseObj, lightConeMesh, spot, point))

// Stance and sound bookkeeping of the fire cycle (all by code).
struct WeaponStanceFields {
    bool sprintState = false;         // ready (not in sprint stance)
    bool sprintAnimState = false;     // the sprint animation is showing
    bool hideAnimState = false;       // the weapon is hidden
    bool thirdpersonState = false;    // the model is shrunk for third person
    bool curAutofireAsource = false;  // which auto-fire source plays next
};
BOOST_DESCRIBE_STRUCT(WeaponStanceFields, (),
                      (sprintState, sprintAnimState, hideAnimState, thirdpersonState, curAutofireAsource))

}  // namespace vt::game
