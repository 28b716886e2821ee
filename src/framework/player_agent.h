#pragma once
// The player's body: hit points, invulnerability, the one entry through which everything that
// hurts the player hands over its damage, bullet time, and the links through which the weapon in
// hand reaches the rest of the player (walker, sights, inventory, input, look, mount, HUD).
//
// Damage. Every hit goes through ApplyDamageFrom (or ApplyDamage, for a hit with no attacker):
//   1. the damage is added to TotalHealthLost, then the health-lost hook runs (counting comes
//      before anything else, so hits the rule below ignores are counted too);
//   2. nothing more while invulnerable;
//   3. the damage rule decides whether the damage is subtracted (without one it is). The rule may
//      do anything else it needs, including changing the hit points. A rule set for every body
//      holds for each body without one of its own, whenever the body was made (bodies spawned,
//      activated or respawned late included); the health-lost hook works the same way;
//   4. a hit with an attacker reports its direction (hurt flash, direction cue) through the hurt
//      hook and the last-hurt values.
// Hit points may go below zero; the body has no death of its own. A non-finite or negative damage
// is refused with a log line.
//
// Bullet time. While `bulletTime` is set the body steers the game's time scale towards
// `bulletTimeSpeed` (an exponential approach in real time settling in about 0.15 s); when it is
// cleared, back to 1, after which the body leaves the time scale alone. An episode nobody clears
// ends by itself after `bulletTimeLength` real seconds (0 or less: only clearing ends it). A
// pause (time scale 0 held by someone else) is never lifted: the body waits, then steers on.
#include <functional>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace vt {

class PlayerWalker;
class AimSights;
class WeaponInventory;
class InputState;
class LookController;
class WeaponMount;
class PlayerCamera;
class HitMarker;
class InventoryWeapon;

class PlayerAgent : public Behaviour {
public:
    // Returns true to subtract the damage as usual, false to let the hit do no damage.
    using DamageRule = std::function<bool(PlayerAgent& body, float damage)>;
    // Runs on every hit before anything else, after TotalHealthLost has taken the damage.
    using HealthLostHook = std::function<void(PlayerAgent& body, float damage)>;
    // A hit with an attacker: the unit direction from the body towards the attacker (flat when
    // the attacker stands on the body's spot) and the damage that came in.
    using HurtHook = std::function<void(PlayerAgent& body, const Vec3& towards_attacker, float damage)>;

    static constexpr float kFullHealth = 120.f;
    static constexpr float kBulletTimeSettle = 0.15f;  // real seconds to settle on a new speed

    // --- body ---------------------------------------------------------------------------------
    float hitPoints = kFullHealth;
    bool invulnerable = false;
    float TotalHealthLost = 0;  // every damage handed over since the scene started

    // --- bullet time --------------------------------------------------------------------------
    bool bulletTime = false;
    float bulletTimeSpeed = 0.3f;  // time scale while bullet time is on
    float bulletTimeLength = 1.f;  // real seconds before an episode nobody clears ends

    // --- aiming state shared with the weapon --------------------------------------------------
    bool zoomed = false;       // aiming down the sights
    bool canBackstab = false;  // a melee swing from behind is possible
    bool showAmmo = true;      // the HUD's ammo read-out is wanted

    // --- the player's parts -------------------------------------------------------------------
    Ref<PlayerWalker> walker;
    Ref<AimSights> aimSights;
    Ref<WeaponInventory> inventory;
    Ref<InputState> input;
    Ref<LookController> look;
    Ref<WeaponMount> weaponMount;
    Ref<PlayerCamera> playerCamera;
    Ref<GameObject> impactEffects;  // the object carrying the impact effects
    Ref<GameObject> hudCanvas;
    Ref<GameObject> ammoText;
    Ref<GameObject> ammoTextShadow;
    Ref<HitMarker> hitMarker;

    // --- damage -------------------------------------------------------------------------------
    // A hit with no attacker (falls, scripted damage). See the order above.
    void ApplyDamage(float damage);
    // The entry for every hit with an attacker: enemy shots, melee, explosions.
    void ApplyDamageFrom(float damage, const Vec3& attacker_position);
    // Shows the hit marker (the weapon calls it after every damage it hands over); `killed` when
    // the damage killed its target, which turns the marker red.
    void UpdateHitTime();
    void report_hit(bool killed);

    void set_damage_rule(DamageRule rule) { damage_rule_ = std::move(rule); }
    bool has_damage_rule() const { return static_cast<bool>(damage_rule_); }
    // The rule of every body that has none of its own; an empty rule removes it.
    static void set_rule_for_every_body(DamageRule rule) { every_body_rule() = std::move(rule); }
    void set_health_lost_hook(HealthLostHook hook) { health_lost_hook_ = std::move(hook); }
    static void set_health_lost_hook_for_every_body(HealthLostHook hook) { every_body_hook() = std::move(hook); }
    void set_hurt_hook(HurtHook hook) { hurt_hook_ = std::move(hook); }

    // The direction of the last hit with an attacker and the real time it came (-1: none yet).
    const Vec3& last_hurt_direction() const { return last_hurt_direction_; }
    float last_hurt_time() const { return last_hurt_time_; }
    float last_hit_time() const { return last_hit_time_; }  // of UpdateHitTime, real seconds; -1: never

    // The weapon in hand, when the inventory has one.
    InventoryWeapon* current_weapon() const;
    // The chest point that aims and the enemies measure to.
    Vec3 chest_point() const;

    void awake() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(PlayerAgent, (),
                         (hitPoints, invulnerable, TotalHealthLost, bulletTime, bulletTimeSpeed, bulletTimeLength,
                          zoomed, canBackstab, showAmmo, walker, aimSights, inventory, input, look, weaponMount,
                          playerCamera, impactEffects, hudCanvas, ammoText, ammoTextShadow, hitMarker, ApplyDamage,
                          UpdateHitTime),
                         (), ())

private:
    static DamageRule& every_body_rule();
    static HealthLostHook& every_body_hook();
    bool take_hit(float damage);
    void steer_time_scale();

    DamageRule damage_rule_;
    HealthLostHook health_lost_hook_;
    HurtHook hurt_hook_;
    Vec3 last_hurt_direction_{0.f, 0.f, 1.f};
    float last_hurt_time_ = -1.f;
    float last_hit_time_ = -1.f;

    bool steering_ = false;         // we are moving the time scale (into or out of bullet time)
    bool episode_on_ = false;       // the flag as last seen
    float episode_elapsed_ = 0;     // real seconds of the running episode
};

}  // namespace vt
