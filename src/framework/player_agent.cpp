/*
 * Takes damage for a body, records hits dealt and received, and moves the game's time scale in and
 * out of bullet time. Both damage entries go through take_hit, and only an accepted hit with an
 * attacker goes on to the hurt values and hook. Separately, update compares bulletTime with the
 * flag as last seen and steers the time scale until a return to normal speed has settled.
 */
#include "framework/player_agent.h"

#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/reflect/component_registration.h"
#include "framework/hit_marker.h"
#include "framework/weapon_inventory.h"
#include "framework/weapon_mount.h"
#include "framework/player_walker.h"
#include "framework/player_camera.h"
#include "framework/look_controller.h"
#include "framework/input_state.h"
#include "framework/aim_sights.h"

namespace vt {

VT_COMPONENT(PlayerAgent, "PlayerAgent");

namespace {
constexpr float kChestHeight = 0.8f;
constexpr float kSettleEpsilon = 0.005f;
// An exponential approach is within 1% of its target after five time constants.
constexpr float kTimeConstant = PlayerAgent::kBulletTimeSettle / 5.f;
}  // namespace

PlayerAgent::DamageRule& PlayerAgent::every_body_rule() {
    static DamageRule rule;
    return rule;
}

PlayerAgent::HealthLostHook& PlayerAgent::every_body_hook() {
    static HealthLostHook hook;
    return hook;
}

void PlayerAgent::awake() {
    // A bare body (scripted targets, tests) needs nothing else; a wired player says what it lacks.
    if (!walker && !inventory && !playerCamera && !input && !look) return;
    std::string missing;
    auto lacks = [&](bool present, std::string_view what) {
        if (present) return;
        if (!missing.empty()) missing += ", ";
        missing += what;
    };
    lacks(static_cast<bool>(walker), "walker");
    lacks(static_cast<bool>(inventory), "weapon inventory");
    lacks(static_cast<bool>(playerCamera), "player camera");
    lacks(static_cast<bool>(input), "input state");
    lacks(static_cast<bool>(look), "look controller");
    if (!missing.empty())
        logf("PlayerAgent on '{}': not linked: {}; the player runs without them", game_object().name(), missing);
}

bool PlayerAgent::take_hit(float damage) {
    // NaN fails every ordering test, so `damage < 0` alone would let it through and into the
    // running total.
    if (!std::isfinite(damage) || damage < 0) {
        logf("PlayerAgent: refused a damage of {}", damage);
        return false;
    }
    TotalHealthLost += damage;
    const HealthLostHook& hook = health_lost_hook_ ? health_lost_hook_ : every_body_hook();
    if (hook) hook(*this, damage);
    // True means the damage was accepted, not that hit points were lost: ApplyDamageFrom still
    // reports the hurt when invulnerability or the rule kept them whole.
    if (invulnerable) return true;
    const DamageRule& rule = damage_rule_ ? damage_rule_ : every_body_rule();
    if (rule && !rule(*this, damage)) return true;
    hitPoints -= damage;
    return true;
}

void PlayerAgent::ApplyDamage(float damage) { take_hit(damage); }

void PlayerAgent::ApplyDamageFrom(float damage, const Vec3& attacker_position) {
    if (!take_hit(damage)) return;
    if (!std::isfinite(attacker_position.x) || !std::isfinite(attacker_position.y) ||
        !std::isfinite(attacker_position.z))
        return;
    Vec3 to = attacker_position - transform().position();
    to.y = 0;
    float len = glm::length(to);
    // An attacker offset of (3, 5, 4) is flattened to (3, 0, 4), length 5, and gives (0.6, 0,
    // 0.8). With almost no flat distance, the body's forward replaces a division by nearly zero.
    last_hurt_direction_ = len > 1e-4f ? to / len : transform().transform_direction(kVecForward);
    last_hurt_time_ = engine().time().unscaled_time();
    if (hurt_hook_) hurt_hook_(*this, last_hurt_direction_, damage);
}

void PlayerAgent::UpdateHitTime() { report_hit(false); }

void PlayerAgent::report_hit(bool killed) {
    last_hit_time_ = engine().time().unscaled_time();
    if (hitMarker) hitMarker->show(killed);
}

InventoryWeapon* PlayerAgent::current_weapon() const { return inventory ? inventory->current() : nullptr; }

Vec3 PlayerAgent::chest_point() const {
    const Transform& t = transform();
    return t.position() + t.transform_direction(kVecUp) * kChestHeight;
}

void PlayerAgent::update() { steer_time_scale(); }

void PlayerAgent::steer_time_scale() {
    Time& time = engine().time();
    float real_dt = time.unscaled_delta_time();

    // Compared before the pause test, so a flag changed during a pause is noted at once and acted
    // on when time runs again.
    if (bulletTime != episode_on_) {  // an episode starts or was cleared
        episode_on_ = bulletTime;
        episode_elapsed_ = 0;
        steering_ = true;
    }
    // A pause belongs to whoever set it: no steering and no episode clock until it is lifted.
    if (time.time_scale() <= 0.f) return;

    if (bulletTime && bulletTimeLength > 0) {
        episode_elapsed_ += real_dt;
        if (episode_elapsed_ >= bulletTimeLength) {
            // Both flags fall together, so the next frame sees no change; steering_ is therefore
            // set here to start the way back.
            bulletTime = episode_on_ = false;
            episode_elapsed_ = 0;
            steering_ = true;
        }
    }
    if (!steering_) return;

    // The floor of 0.01 keeps the body's own slowdown above zero; at zero the test above would
    // take it for a pause.
    float target = bulletTime ? clamp(bulletTimeSpeed, 0.01f, 1.f) : 1.f;
    float now = time.time_scale();
    // The time constant is 0.15 / 5 = 0.03 s: a real frame of 0.03 s covers about 63% of the gap,
    // so a scale of 1 heading for 0.3 becomes about 0.56.
    float next = now + (target - now) * (1.f - std::exp(-real_dt / kTimeConstant));
    if (std::fabs(next - target) < kSettleEpsilon) {
        next = target;
        if (!bulletTime) steering_ = false;  // back at normal speed: leave the time scale alone
    }
    time.set_time_scale(next);
}

}  // namespace vt
