#pragma once
// One of the player's weapons: when it may fire, the shot schedule and its sounds, the spray and
// kick of each shot, the clip and reserve with their reloads, the weapon's pose, and the mission's
// failure when the reserve runs out. Every weapon object of the player's weapon list carries one;
// the weapon inventory shows one at a time and calls InitializeWeapon on the weapon it switches to.
//
// The component is split by job across files:
//   weapon_setup.cpp       first frame, switch-in, links to the player framework, pull cancel
//   weapon_fire_cycle.cpp  the per-frame steps, stance gate, fire modes, triggers, Fire, the shot
//   weapon_reload.cpp      reload button, supervision, the Reload routine, used ammunition, failure
//   weapon_pose.cpp        spray, kick, gun angles and the model's roll
//   weapon_player.cpp      what the weapon reads from and writes to the player framework
//   weapon_hits.cpp        where each pellet goes and what it does to what it strikes
//   weapon_effects.cpp     flash, light, smoke, shells, tracers, the model's shading, the weapon light
//   weapon_pull.cpp        pull-and-release (bows, throwables) and the off-hand melee
//
// Kinds made by the settings: unarmed (`unarmed`), melee weapon (`meleeSwingDelay` not 0),
// hit-scan firearm (`projectilePoolIndex` 0, `projectileCount` 2 or more is a shotgun), projectile
// weapon, pull-and-release weapon (`fireOnRelease`), magazine reload (`bulletsToReload` equal to
// `bulletsPerClip`), single-load reload (below it), reserve-fed (`doReload` false).
//
// Times are game time unless said otherwise; the fire schedule of fast weapons runs on the audio
// clock. A weapon that finds no player framework at set-up (no main camera with a PlayerCamera, no
// PlayerAgent) logs one line and stays idle.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include <boost/describe.hpp>

#include "engine/animation/animation_controller.h"
#include "engine/audio/sound_source.h"
#include "engine/core/routine.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/raycast_hit.h"
#include "framework/inventory_weapon.h"
#include "game/weapons/weapon_settings.h"

namespace vt {
class PlayerAgent;
class PlayerWalker;
class AimSights;
class WeaponInventory;
class InputState;
class LookController;
class WeaponMount;
class PlayerCamera;
class CamAndWeapAnims;
class AmmoDisplay;
}  // namespace vt

namespace vt::game {

class WeaponBehavior : public InventoryWeapon,
                       public WeaponEditorFields,
                       public WeaponKindFields,
                       public WeaponAmmoFields,
                       public WeaponDamageFields,
                       public WeaponFireTimingFields,
                       public WeaponFireModeFields,
                       public WeaponProjectileFields,
                       public WeaponPullFields,
                       public WeaponMeleeFields,
                       public WeaponReloadFields,
                       public WeaponAimFields,
                       public WeaponReferenceFields,
                       public WeaponSightFields,
                       public WeaponBobFields,
                       public WeaponSprayFields,
                       public WeaponPoseFields,
                       public WeaponShotEffectFields,
                       public WeaponLightFields,
                       public WeaponStanceFields {
public:
    static constexpr float kShotRange = 800;            // every weapon's reach once set up
    static constexpr int kWaterLayer = 18;              // left out of liquidMask
    static constexpr float kLoadGrace = 2;              // no ready step or reload this soon after a load
    static constexpr float kAudioClockFireRate = 0.3f;  // faster weapons run their schedule on the audio clock
    static constexpr double kShotGuard = 0.8;           // a shot needs 0.8 x fireRate since the last
    static constexpr float kShootingWindow = 0.2f;      // `shooting` clears this long after a shot
    static constexpr float kStringGap = 0.2f;           // a string ends fireRate + this after its last shot
    static constexpr float kAnimationGate = 0.65f;      // clicks and mode changes wait for this much of a state
    static constexpr float kAudioSampleInterval = 2;
    static constexpr float kPistolRecovery = 0.2f;
    static constexpr float kRecovery = 0.4f;
    static constexpr float kThirdPersonReady = 0.2f;
    static constexpr int kAmmoUsedBase = 30;
    static constexpr float kNoTime = -16;

    // --- operations ------------------------------------------------------------------------------
    // Switch-in by the inventory: refreshes the links, sounds and ammo display and, when the
    // inventory is switching and the level has run 2 s, readies the weapon.
    void InitializeWeapon() override;
    // Returns a pull to idle at once; with neutralAnim (and not weapon 0) plays "Neutral".
    void CancelWeaponPull(bool neutralAnim) override;
    // Starts a reload when the reload button's conditions hold; true when one was started.
    bool CheckForReload() override;
    // One shot attempt through every gate; refused attempts change nothing but the clock
    // bookkeeping (and the one under-water click).
    void Fire();
    // The shot sound at `playTime` on the audio clock, on the two alternating fire sources.
    void PlayerAltAutoFireSources(double playTime);
    void GetUsedAmmo();
    // The direction of one pellet in world space (not normalised).
    Vec3 SprayDirection();
    // The camera kick and view climb of one shot (nothing in third person).
    void WeaponKick();

    // The defaults of the inventory's view that differ for a weapon: designers choose the layers,
    // not owned until given, droppable, and a 55 degree view while aiming.
    WeaponBehavior();

    // --- kinds --------------------------------------------------------------------------------------
    bool is_melee() const { return meleeSwingDelay != 0; }
    bool has_clip() const { return doReload; }
    bool is_firearm() const { return !unarmed && !is_melee(); }
    bool single_load() const { return bulletsToReload < bulletsPerClip; }
    // A single-load weapon given 0 rounds per cycle: its reloads would load nothing, so none runs.
    bool loads_nothing() const { return single_load() && bulletsToReload <= 0; }
    bool reserve_fed() const { return !doReload; }

    // The weapon is reloading (the aim-sights' shared flag).
    bool reloading() const;

    // --- callbacks ------------------------------------------------------------------------------------
    void start() override;
    void update() override;
    void late_update() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(WeaponBehavior,
                         (InventoryWeapon, WeaponEditorFields, WeaponKindFields, WeaponAmmoFields, WeaponDamageFields,
                          WeaponFireTimingFields, WeaponFireModeFields, WeaponProjectileFields, WeaponPullFields,
                          WeaponMeleeFields, WeaponReloadFields, WeaponAimFields, WeaponReferenceFields,
                          WeaponSightFields, WeaponBobFields, WeaponSprayFields, WeaponPoseFields,
                          WeaponShotEffectFields, WeaponLightFields, WeaponStanceFields),
                         (Fire, PlayerAltAutoFireSources, GetUsedAmmo),
                         (), ())

private:
    // --- links resolved at set-up and switch-in (weapon_setup.cpp) -------------------------------------
    struct Links {
        Ref<Transform> camera;
        Ref<GameObject> player;
        Ref<GameObject> holder;
        Ref<PlayerAgent> agent;
        Ref<PlayerWalker> walker;
        Ref<AimSights> sights;
        Ref<WeaponInventory> inventory;
        Ref<InputState> input;
        Ref<LookController> look;
        Ref<WeaponMount> mount;
        Ref<PlayerCamera> player_camera;
        Ref<CamAndWeapAnims> cam_anims;
        Ref<AnimationController> own_anim;     // the weapon object's (sprint, layer-0 gate)
        Ref<AnimationController> mesh_anim;    // the weaponMesh's ("weapon animation" triggers)
        Ref<AnimationController> camera_anim;  // the main camera's
        Ref<AmmoDisplay> ammo_display;
        Ref<AmmoDisplay> ammo_shadow;
        Ref<SoundSource> fire_source;          // aSources[0], also auto-fire source 1
        Ref<SoundSource> aux_source;           // aSources[1]
        Ref<SoundSource> auto_source2;         // aSources[2]
        Ref<CapsuleCollider> capsule;
        Ref<Renderer> muzzle_renderer;         // first person
        Ref<Light> muzzle_light;
        Ref<Renderer> smoke_renderer;
        std::vector<std::shared_ptr<Material>> shaded_materials;  // the model's, tinted in shadow
        Ref<AiSoundMaker> gunshot_noise;       // GunShotSound, else the player's own noise maker
        Vec3 mesh_scale{1.f};
    };
    bool link_player();
    void take_sound_sources(bool switch_in);
    void take_ammo_displays();

    // --- set-up (weapon_setup.cpp) -------------------------------------------------------------------
    void clamp_ammunition();
    void ready_after_switch();

    // --- per-frame steps in their order (weapon_fire_cycle.cpp); the steps of the effects
    // (shading, flash fading, the weapon light) and of pull-and-release and off-hand melee take
    // their places marked in update() -------------------------------------------------------------
    void read_move_input();          // 1.1
    void refresh_aim_ray();          // 1.2
    void follow_camera_mode();       // 1.3
    void hide_when_reserve_spent();  // 1.4
    void refresh_shot_origin();      // 1.6
    void show_ammo();                // 1.7
    void supervise_reload();         // 1.8.2 (weapon_reload.cpp)
    bool stance_gate();              // 1.8.3: may-shoot
    void dry_fire(bool may_shoot);   // 1.8.4
    void select_fire_mode();         // 1.8.5
    void end_string();               // 1.8.6
    void sprint_animation();         // 1.9
    void follow_time_scale();        // 2
    void choose_muzzle_renderer();   // 3
    void reload_button();            // 4 (weapon_reload.cpp)
    void handle_trigger();           // 4
    void smooth_gun_angles();        // 5 (weapon_pose.cpp)

    // --- the shot (weapon_fire_cycle.cpp) --------------------------------------------------------------
    bool passes_gates();
    Routine FireOneShot();
    void launch_pellets();

    // --- hit resolution (weapon_hits.cpp) ----------------------------------------------------------------
    // One pellet flying along `spray`: a projectile, a melee swing or a cast of the firearm.
    void resolve_pellet(const Vec3& spray);
    void cast_firearm_pellet(const Vec3& spray);
    void melee_cast(const Vec3& spray);
    void launch_projectile(const Vec3& spray);
    void HitObject(const RaycastHit& hit, const Vec3& directionArg, bool isSecondCast);
    // The still missions' finish: the armed shot's hit on an enemy box. False when not armed.
    bool start_action_shot(GameObject& struck);
    Routine Flasher();
    void notify_hit(bool killed = false);
    void mark_ready(bool& may_shoot);
    void end_burst();

    // --- effects (weapon_effects.cpp) -------------------------------------------------------------------
    void link_effects();
    bool effects_held() const;
    Renderer* muzzle_renderer_in_use() const;
    Vec3 first_person_effect_origin(const Vec3& offset, bool side, bool up) const;
    void shade_weapon();          // 1.5
    void fade_flash_and_light();  // 4
    void weapon_light();          // 5
    void apply_light();
    void start_shot_effects();
    Routine MuzzFlash();
    Routine BarrelSmoke();
    Routine SpawnShell();
    Routine EmitTracers(Vec3 tracerDirection);

    // --- pull-and-release and off-hand melee (weapon_pull.cpp) -------------------------------------------
    void pull_and_release();
    void offhand_melee();
    bool may_pull() const;

    // --- reload (weapon_reload.cpp) -------------------------------------------------------------------
    bool can_start_reload() const;
    void start_reload();
    Routine Reload();
    void cut_reload_short();
    void transfer_magazine();
    void load_single();
    void count_used_ammo_and_fail();

    // --- pose (weapon_pose.cpp) -------------------------------------------------------------------------
    void settle_pose();

    // --- the player framework (weapon_player.cpp) --------------------------------------------------------
    float hit_points() const;
    bool zoomed() const;
    void leave_zoom();
    bool can_backstab() const;
    bool fire_held() const;
    bool fire_pressed() const;
    bool reload_pressed() const;
    bool fire_mode_pressed() const;
    bool melee_pressed() const;
    bool sprinting() const;
    bool reload_while_sprinting() const;
    bool cancelling_sprint() const;
    bool moving() const;
    bool prone() const;
    bool crouched() const;
    bool grounded() const;
    bool jumping() const;
    float fall_distance() const;
    bool sprint_needs_forward() const;
    bool holding_object() const;
    bool weapon_hidden() const;
    void hide_weapon();
    bool lower_gun_climbing() const;
    bool lower_gun_swimming() const;
    bool submerged() const;
    bool prone_risen() const;
    float camera_mid_height() const;
    float standing_camera_height() const;
    Vec2 move_input() const;
    void set_reloading(bool on);
    void set_climb_offset(float offset);
    float sway_side() const;
    float angle_bob_scale_z() const;
    bool switching() const;
    bool offhand_throw_active() const;
    void end_offhand_throw();
    void drop_grenade_flags();
    void stamp_sprint_switch();
    bool third_person() const;
    bool camera_rotating() const;
    bool dead_zone_aiming() const;
    void add_recoil(float vertical, float horizontal);
    Vec3 mount_offset_target() const;
    float weapon_angle_anim_z() const;

    // --- small helpers ----------------------------------------------------------------------------------
    float now() const;
    bool loaded_long_enough() const;
    void play_aux_once(const SoundClipPtr& clip);
    void play_fire_once(const SoundClipPtr& clip);
    void weapon_trigger(std::string_view name);
    void camera_trigger(std::string_view name);
    void camera_trigger(std::string_view name, float speed);
    bool own_animation_past_gate() const;
    void apply_gun_angles();

    // What set-up found; a copy of the component (Instantiate) starts unlinked and finds its own.
    struct Runtime {
        Links links;
        bool linked = false;
        bool reported_unlinked = false;
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
    };
    Runtime rt_;
    Vec3 weapon_ray_origin_{0.f};
    Vec3 weapon_ray_direction_{0.f, 0.f, 1.f};
    Vec2 move_{0.f};  // horizontal (strafe), vertical (forward) input of this frame
};

}  // namespace vt::game
