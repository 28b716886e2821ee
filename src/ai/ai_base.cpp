/*
 * Runs one enemy's senses, movement, attacks and cover as a state machine that the update steps
 * once a frame. The timed look decides whether the player is seen, and being seen long enough,
 * being hit or a call from outside moves the enemy from idle to the fighting states. Idle and
 * combat ticks then choose where to walk, where to face and when to strike or fire, and the aim
 * step runs last because it reads the state they chose. Everything passes through the shared run_
 * record, where a negative time means that the timer is not running. Enabling must come before
 * updating, since it supplies the system through which the player is found.
 */
#include "ai/ai_base.h"

#include <algorithm>
#include <cmath>

#include "ai/ai_system.h"
#include "ai/squad_captain.h"
#include "ai/squad_follower.h"
#include "engine/animation/animation_controller.h"
#include "engine/animation/skinned_pose.h"
#include "engine/audio/clip_field.h"
#include "engine/audio/sound_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/navigation_system.h"
#include "engine/reflect/component_registration.h"
#include "framework/player_agent.h"

namespace vt {

VT_COMPONENT(AiBase, "AiBase");

namespace {

constexpr float kRunningSpeed = 5.0f;       // the player's speed at which the moving penalty is whole
constexpr float kFacingTolerance = 20.0f;   // degrees off the player within which it attacks
constexpr float kFlashTime = 0.05f;
constexpr float kRepathInterval = 0.25f;    // seconds between two new chase destinations
constexpr float kChaseTolerance = 0.75f;    // the player moved this far from the last destination
constexpr float kMarkerTolerance = 0.5f;
constexpr float kFormationTolerance = 1.0f;
constexpr float kPostTolerance = 0.75f;     // a holding enemy walks back beyond this
// Used both for reaching a key point, measured flat, and for the path left to a cover spot.
constexpr float kArrived = 0.5f;
constexpr float kStrikeReachSlack = 1.25f;  // a strike still lands this much beyond the reach
// Floor under the sight and attack intervals: a setting of 0 or less still leaves 0.02 s between
// two looks or attacks.
constexpr float kMinInterval = 0.02f;
constexpr float kMissMin = 0.6f, kMissMax = 1.5f;  // a miss passes this far from the chest
// How far a cover candidate may lie from the navigation mesh and still be moved onto it.
constexpr float kCoverSnap = 1.5f;
constexpr float kCoverRetry = 1.0f;         // no spot found: try again after this long
constexpr float kAimBeforeReloaded = 0.3f;  // seconds before a reload ends that it aims again
constexpr float kRaiseTime = 0.2f;          // seconds a rifle is up before it fires

// Height is left out, so a player on a step or a ledge does not count as further away.
float flat_distance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Degrees between the flat forward of `t` and the flat direction to `point`.
float flat_angle_to(const Transform& t, const Vec3& point) {
    const Vec3 f = t.forward();
    const Vec3 d = point - t.position();
    const float fl = std::hypot(f.x, f.z), dl = std::hypot(d.x, d.z);
    // With no flat direction to compare, the answer is 0, which callers read as already facing the
    // point.
    if (fl < 1e-5f || dl < 1e-5f) return 0.0f;
    // Rounding can push the cosine just past 1, and acos would then give NaN.
    const float c = std::clamp((f.x * d.x + f.z * d.z) / (fl * dl), -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

}  // namespace

const char* ai_state_name(AiState state) {
    switch (state) {
        case AiState::idle: return "idle";
        case AiState::alerted: return "alerted";
        case AiState::chasing: return "chasing";
        case AiState::attacking: return "attacking";
        case AiState::cover: return "cover";
        case AiState::dead: return "dead";
    }
    // Reached by a value that none of the cases name.
    return "?";
}

// --- lifecycle -------------------------------------------------------------------------------

void AiBase::awake() { run_.home = transform().position(); }

// A dead enemy is not registered again. The first look is delayed by the system's phase times the
// sight interval, so enemies given different phases do not all test their sight in the same frame.
void AiBase::on_enable() {
    if (dead()) return;
    run_.system = &ai();
    run_.system->add(*this);
    run_.next_look = time().time() + run_.system->next_phase() * std::max(sightInterval, kMinInterval);
}

void AiBase::on_disable() {
    if (run_.system) run_.system->remove(*this);
}

void AiBase::start() {
    run_.nav = get_component<NavAgent>();
    if (!animator) animator = game_object().get_component_in_children<AnimationController>();
    if (animator) run_.pose = animator->game_object().get_component<SkinnedPose>();
    // Taken again after awake, so an enemy moved between the two keeps its later position as the
    // post it holds.
    run_.home = transform().position();
    if (muzzleFlash) muzzleFlash->set_active(false);
    if (tracer) tracer->game_object().set_active(false);
}

// Order matters here: the player is refreshed before anything asks for it, the look comes before
// the tick that uses its result, and a finished reload is cleared before combat so that the enemy
// can attack in the same frame.
void AiBase::update() {
    if (dead() || !run_.system) return;
    run_.system->refresh_player();
    const float now = time().time();
    const float dt = time().delta_time();
    effects_tick(dt);
    voice_tick(now);
    if (now >= run_.next_look) {
        look(now);
        run_.next_look = now + std::max(sightInterval, kMinInterval);
    }
    reload_tick(now);
    if (run_.state == AiState::idle)
        idle_tick();
    else
        combat_tick(now, dt);
    aim_tick();
    if (AnimationController* a = animator.get(); a && run_.nav) a->set_float("Speed", glm::length(run_.nav->velocity()));
}

// --- senses ----------------------------------------------------------------------------------

Vec3 AiBase::eye() const { return transform().position() + kVecUp * eyeHeight; }

void AiBase::look(float now) {
    const bool saw = run_.sees;
    run_.sees = can_see_player();
    if (!run_.sees)
        run_.seen_for = 0.0f;
    else if (saw)
        run_.seen_for += now - run_.last_look;
    run_.last_look = now;
    // A float tolerance: looks every 0.2 s add up to 0.4 s only approximately.
    if (run_.sees && run_.state == AiState::idle && run_.seen_for >= reactionTime - 1e-4f) Alert();
}

// Tests run from cheap to costly: distance, then view cone, then the line from eye to chest. Needs
// run_.system to be set.
bool AiBase::can_see_player() const {
    AiSystem& sys = *run_.system;
    PlayerAgent* p = sys.player();
    if (!p) return false;
    const Vec3 from = eye();
    const Vec3 chest = sys.player_chest();
    const Vec3 d = chest - from;
    const float dist = glm::length(d);
    // An enemy that knows of the player only needs a clear line within the reach of its eyes or gun.
    const bool knows = alerted();
    if (dist > (knows ? std::max(viewRange, attackRange) : viewRange)) return false;
    if (!knows && dist > 1e-4f && viewAngle < 360.0f) {
        // viewAngle is the whole cone, so half of it lies to each side: 90 degrees gives 45 and a
        // cosine of about 0.707. The dot product is in three dimensions, so height counts against
        // the cone too.
        const float cos_half = std::cos(std::max(viewAngle, 0.0f) * 0.5f * kDeg2Rad);
        if (glm::dot(transform().forward(), d / dist) < cos_half) return false;
    }
    return sys.line_clear(from, chest, sightMask.bits, &transform(), &p->transform());
}

// --- alerting --------------------------------------------------------------------------------

void AiBase::Alert() {
    if (dead() || alerted()) return;
    // The state changes before the listeners and the squad are told, so a call that comes back to
    // this enemy stops at the guard above instead of going round again.
    run_.state = AiState::alerted;
    run_.has_goal = false;
    say(alertVoice);
    onAlerted.invoke();
    alert_squad();
}

void AiBase::AlertAt(glm::vec3 position) {
    if (dead()) return;
    // Read before Alert changes it: an enemy already fighting is not swung round towards the
    // reported position.
    const bool was = alerted();
    Alert();
    if (!was) turn_to(position);
}

void AiBase::OnDamaged() {
    if (dead()) return;
    const bool was_alerted = alerted();
    Alert();
    const float hurt_at = time().time();
    // A hit that alerts it gets the alert call, not a cry as well.
    if (was_alerted && hurt_at >= run_.pain_quiet_until) {
        say(painVoice);
        run_.pain_quiet_until = hurt_at + kPainGap;
    }
    // A hit can arrive while no system has been set, so turning falls back to the global one;
    // taking cover further down does require run_.system.
    AiSystem& sys = run_.system ? *run_.system : ai();
    if (PlayerAgent* p = sys.player()) turn_to(p->transform().position());
    const float now = time().time();
    if (!takesCover || holdPosition || attackKind != AiAttackKind::ranged || run_.state == AiState::cover ||
        now < run_.cover_ready || !run_.system)
        return;
    Vec3 spot;
    if (!find_cover(spot)) {
        run_.cover_ready = now + kCoverRetry;
        return;
    }
    // Cover replaces whatever was under way. A negative cover_until marks the walk to the spot,
    // and clearing has_goal makes walk_to ask for the new destination even if it equals the old
    // one.
    run_.state = AiState::cover;
    run_.cover_until = -1.0f;
    run_.strike_at = -1.0f;
    run_.has_goal = false;
    walk_to(spot, 0.0f);
}

void AiBase::OnDied() {
    // Checked before the state becomes dead, so a second call does not repeat the cry. Stopping
    // the source first cuts off a call still playing on it.
    if (deathVoice && !dead()) {
        SoundSource* v = voice ? voice.get() : attackSound.get();
        if (v && v->is_active_and_enabled()) v->stop();
        say(deathVoice);
    }
    run_.state = AiState::dead;
    run_.sees = false;
    stand();
    if (run_.pose) run_.pose->stop_aiming();
    if (muzzleFlash) muzzleFlash->set_active(false);
    if (tracer) tracer->game_object().set_active(false);
    // Comes last, after the agent, the aim, the flash and the tracer are put away: a disabled
    // enemy gets no further update to do it.
    set_enabled(false);
}

// Falls back to the attack sound's source when there is no voice source; without a usable one the
// clip is dropped, not queued.
void AiBase::say(const std::shared_ptr<const SoundClip>& clip) {
    SoundSource* v = voice ? voice.get() : attackSound.get();
    if (clip && v && v->is_active_and_enabled()) v->play_one_shot(clip);
}

void AiBase::voice_tick(float now) {
    if (idleVoices.empty() || !(idleVoiceInterval > 0.0f)) return;
    if (run_.next_idle_voice >= 0.0f && now < run_.next_idle_voice) return;
    // The first is drawn, not said: enemies of one scene do not all speak at once at the start.
    if (run_.next_idle_voice >= 0.0f) {
        const auto i = static_cast<size_t>(random::range(0, static_cast<int>(idleVoices.size())));
        say(idleVoices[std::min(i, idleVoices.size() - 1)]);
    }
    // The gap varies from half to one and a half times the setting: 10 s gives 5 to 15 s.
    run_.next_idle_voice = now + idleVoiceInterval * random::range(0.5f, 1.5f);
}

// Works from either end: a captain calls its own squad, and a follower calls through its captain,
// if it has one.
void AiBase::alert_squad() {
    if (SquadCaptain* c = get_component<SquadCaptain>()) c->AlertSquad();
    if (SquadFollower* f = get_component<SquadFollower>())
        if (SquadCaptain* c = f->captain.get()) c->AlertSquad();
}

// A null object clears the point, after which an idle enemy has no key point to go to and a
// holding one uses its home.
void AiBase::SetKeyPoint(GameObject* point) { keyPoint = point ? &point->transform() : nullptr; }

void AiBase::SetDestination(GameObject* marker) { destination = marker ? &marker->transform() : nullptr; }

// --- moving ----------------------------------------------------------------------------------

bool AiBase::walking_possible() {
    NavAgent* n = run_.nav;
    if (n) return n->is_active_and_enabled() && n->is_on_nav_mesh();  // off the mesh: the agent says so
    // Logged once per enemy, because this is asked again on many frames.
    if (!run_.no_agent_logged) {
        run_.no_agent_logged = true;
        logf("'{}' has no navigation agent: it stands and fights", game_object().name());
    }
    return false;
}

void AiBase::walk_to(const Vec3& goal, float tolerance) {
    if (!walking_possible()) return;
    NavAgent& n = *run_.nav;
    // Comes before the tolerance test, so an agent halted by stand() resumes its walk even when
    // the goal has hardly changed.
    if (n.is_stopped()) n.set_is_stopped(false);
    if (run_.has_goal && glm::distance(goal, run_.goal) <= tolerance) return;
    // A goal off the mesh is not asked for again until it moves.
    n.set_destination(goal);
    run_.goal = goal;
    run_.has_goal = true;
}

// Halts the agent but keeps has_goal and the goal, so a later walk_to can carry on along the same
// way.
void AiBase::stand() {
    NavAgent* n = run_.nav;
    if (n && n->is_active_and_enabled() && n->is_on_nav_mesh() && !n->is_stopped()) n->set_is_stopped(true);
}

// Turns at once and about the vertical only, unlike face(), which is limited by turnSpeed. A point
// straight above or below gives no direction and is ignored.
void AiBase::turn_to(const Vec3& point) {
    Vec3 d = point - transform().position();
    d.y = 0.0f;
    if (glm::dot(d, d) > 1e-8f) transform().set_rotation(look_rotation(d));
}

void AiBase::face(const Vec3& point, float dt) {
    Transform& t = transform();
    Vec3 d = point - t.position();
    d.y = 0.0f;
    if (glm::dot(d, d) < 1e-8f) return;
    t.set_rotation(rotate_towards(t.rotation(), look_rotation(d), std::max(turnSpeed, 0.0f) * dt));
}

void AiBase::idle_tick() {
    Vec3 goal;
    // A place in the formation goes before a destination marker, and a marker before the key
    // point.
    if (SquadFollower* f = get_component<SquadFollower>(); f && f->formation_point(goal)) {
        walk_to(goal, kFormationTolerance);
    } else if (Transform* m = destination.get()) {
        walk_to(m->position(), kMarkerTolerance);
    } else if (Transform* k = keyPoint.get()) {
        // Walks there, then faces the way the point faces.
        if (flat_distance(transform().position(), k->position()) > kArrived || !run_.has_goal)
            walk_to(k->position(), kMarkerTolerance);
        else
            face(transform().position() + k->forward(), time().delta_time());
    }
}

// --- fighting --------------------------------------------------------------------------------

void AiBase::combat_tick(float now, float dt) {
    AiSystem& sys = *run_.system;
    PlayerAgent* p = sys.player();
    if (!p) {
        stand();
        return;
    }
    if (run_.state == AiState::cover) {
        cover_tick(now);
        return;
    }
    const Vec3 chest = sys.player_chest();
    const Vec3 player_at = p->transform().position();
    // Tested before range and sight, so a strike once begun runs to its end even if the player
    // steps back; strike_tick then decides whether it lands.
    if (run_.strike_at >= 0.0f) {  // winding up a strike
        stand();
        face(chest, dt);
        strike_tick(now);
        return;
    }
    const bool melee = attackKind == AiAttackKind::melee;
    // Melee measures along the ground between the two bodies, ranged from eye to chest with height
    // included. Melee also needs no sight of the player to attack.
    const float dist = melee ? flat_distance(transform().position(), player_at) : glm::distance(eye(), chest);
    const bool in_range = dist <= attackRange;
    const bool holding_fire = !melee && animator && animator->get_bool("Cover");
    const bool can_attack = in_range && (melee || run_.sees) && !holding_fire;
    if (melee) lunge_tick(dist);

    // A holding enemy does not chase. Beyond 0.75 from its post it walks back without attacking,
    // and at the post it turns to the player and attacks if it can.
    if (holdPosition) {
        const Vec3 post = keyPoint ? keyPoint->position() : run_.home;
        if (flat_distance(transform().position(), post) > kPostTolerance) {
            walk_to(post, kMarkerTolerance);
            run_.state = AiState::chasing;
            return;
        }
        stand();
        face(chest, dt);
        run_.state = can_attack ? AiState::attacking : AiState::alerted;
    } else if (can_attack) {
        run_.state = AiState::attacking;
        stand();
        face(chest, dt);
    } else {
        run_.state = AiState::chasing;
        if (!walking_possible()) {
            face(chest, dt);
        } else if (now >= run_.next_repath) {
            // Limits new paths to four a second; walk_to also drops a request if the player has
            // moved no more than 0.75 from the last goal.
            run_.next_repath = now + kRepathInterval;
            walk_to(player_at, kChaseTolerance);
        }
        return;
    }
    // Only a standing enemy gets here, as walking back and chasing have returned. Every attack
    // waits for the interval, the reload and a facing within 20 degrees.
    if (!can_attack || now < run_.next_attack || reloading() || flat_angle_to(transform(), chest) > kFacingTolerance)
        return;
    // A rifle is brought up before its first shot (and after a reload).
    if (!melee && (run_.aim_since < 0.0f || now < run_.aim_since + kRaiseTime)) return;
    if (melee) {
        // No damage yet: this sets the moment of the blow, and strike_tick deals it if the player
        // is still within reach.
        run_.strike_at = now + std::max(windUpTime, 0.0f);
        if (animator) {
            animator->set_float("WindUp", std::max(windUpTime, 0.0f));
            animator->set_trigger("Attack");
        }
        if (attackSound) attackSound->play();
    } else if (magazine > 0 && run_.shots_left == 0) {
        // The magazine ran dry at the last shot: the time of the next one goes into the reload.
        run_.reload_until = now + std::max(reloadTime, 0.0f);
        // Refilled at the start, while reload_until holds fire until the end. With a reload of 2 s
        // the clip lasts 1.7 s, the rifle aims again from 1.7, is up by about 1.9 and may fire at
        // 2.
        run_.shots_left = magazine;
        if (animator) {
            // The clip ends as the rifle comes up again.
            animator->set_float("ReloadTime", std::max(reloadTime - kAimBeforeReloaded, 0.05f));
            animator->set_trigger("Reload");
        }
    } else {
        fire(now);
    }
}

// Decides the shot at once; the tracer is only for show and damage does not wait for it. Needs
// run_.system and a player, which combat_tick has checked.
void AiBase::fire(float now) {
    AiSystem& sys = *run_.system;
    run_.next_attack = now + std::max(attackInterval, kMinInterval);
    ++run_.attacks;
    const Vec3 from = muzzle ? muzzle->position() : eye();
    const Vec3 chest = sys.player_chest();
    const float dist = glm::distance(from, chest);
    // Accuracy slides from its near value to its far one with distance, then drops with the
    // player's speed. With 0.8 near, 0.4 far, half the range, a penalty of 0.5 and speed 2.5, the
    // chance is 0.6 * 0.75 = 0.45.
    float chance = lerp(accuracy, accuracyAtRange, dist / std::max(attackRange, 1e-3f));
    chance *= 1.0f - clamp01(movingPenalty) * clamp01(sys.player_speed() / kRunningSpeed);
    const bool hit = chance >= 1.0f || random::value() < chance;
    Vec3 end = chest;
    if (!hit) {
        Vec3 off = random::on_unit_sphere();
        const Vec3 along = glm::normalize(chest - from + Vec3(0, 0, 1e-6f));
        // Removing the part along the line of fire leaves a sideways offset, so a miss passes
        // beside the chest instead of stopping short on the way to it. If almost nothing is left,
        // straight up is used.
        off -= along * glm::dot(off, along);
        if (glm::dot(off, off) < 1e-6f) off = kVecUp;
        end = chest + glm::normalize(off) * random::range(kMissMin, kMissMax);
    }
    if (animator) animator->set_trigger("Fire");
    if (muzzleFlash) {
        muzzleFlash->set_active(true);
        run_.flash_left = kFlashTime;
    }
    if (attackSound) attackSound->play();
    if (Transform* t = tracer.get()) {
        t->game_object().set_active(true);
        t->set_position(from);
        if (glm::distance(end, from) > 1e-4f) t->set_rotation(look_rotation(end - from));
        run_.tracer_to = end;
        run_.tracer_flying = true;
    }
    // A negative count means a magazine not yet started: with 30 rounds the first shot leaves 29.
    // At 0 the next attack that comes due becomes a reload.
    if (magazine > 0) run_.shots_left = (run_.shots_left < 0 ? magazine : run_.shots_left) - 1;
    if (hit) {
        ++run_.hits;
        hurt_player(damage, from);
    } else if (SoundSource* w = whizSource.get(); w && whizSound && w->is_active_and_enabled()) {
        w->transform().set_position(end);
        w->play_one_shot(whizSound);
    }
}

void AiBase::reload_tick(float now) {
    if (run_.reload_until >= 0.0f && now >= run_.reload_until) run_.reload_until = -1.0f;
}

// Plays the lunge once per approach and moves nothing itself. With a lunge range of 4 and a reach
// of 2 it triggers between 2 and 4, and rearms only beyond 6, so a player hovering near 4 does not
// set it off repeatedly.
void AiBase::lunge_tick(float dist) {
    if (!(lungeRange > 0.0f)) return;
    if (dist > lungeRange * 1.5f) {
        run_.lunged = false;
    } else if (!run_.lunged && dist <= lungeRange && dist > attackRange) {
        run_.lunged = true;
        ++run_.lunges;
        if (animator) animator->set_trigger("Lunge");
    }
}

// Keeps aim_since, which combat_tick needs before it lets a rifle fire, so it is updated even
// without a pose to bend. An enemy that is chasing, in the cover pose or early in a reload lowers
// the rifle, and the raise time starts afresh.
void AiBase::aim_tick() {
    if (attackKind != AiAttackKind::ranged) return;
    const float now = time().time();
    // The rifle comes up again for the last moments of a reload.
    const bool reloading_yet = reloading() && now < run_.reload_until - kAimBeforeReloaded;
    const bool aim = run_.system && run_.system->player() && !reloading_yet && !run_.cover_pose &&
                     (run_.state == AiState::attacking || (run_.state == AiState::alerted && run_.sees));
    if (!aim)
        run_.aim_since = -1.0f;
    else if (run_.aim_since < 0.0f)
        run_.aim_since = now;
    SkinnedPose* pose = run_.pose;
    if (!pose) return;
    if (aim)
        pose->aim_at(run_.system->player_chest());
    else if (pose->aiming())
        pose->stop_aiming();
}

void AiBase::strike_tick(float now) {
    if (now < run_.strike_at) return;
    run_.strike_at = -1.0f;
    // The interval counts from the blow, not from the wind-up: a wind-up of 0.5 s and an interval
    // of 1.5 s give about one strike every 2 s.
    run_.next_attack = now + std::max(attackInterval, kMinInterval);
    ++run_.attacks;
    PlayerAgent* p = run_.system->player();
    // A reach of 2 still lands at 2.5. A strike that finds nobody has already used up its interval
    // and counts as an attack.
    if (!p || flat_distance(transform().position(), p->transform().position()) > attackRange * kStrikeReachSlack) return;
    ++run_.hits;
    hurt_player(damage, transform().position());
}

void AiBase::hurt_player(float amount, const Vec3& from) {
    if (PlayerAgent* p = run_.system->player()) p->ApplyDamageFrom(amount, from);
}

void AiBase::effects_tick(float dt) {
    if (run_.flash_left > 0.0f) {
        run_.flash_left -= dt;
        if (run_.flash_left <= 0.0f && muzzleFlash) muzzleFlash->set_active(false);
    }
    if (!run_.tracer_flying) return;
    Transform* t = tracer.get();
    if (!t) {
        run_.tracer_flying = false;
        return;
    }
    const Vec3 at = t->position();
    const Vec3 d = run_.tracer_to - at;
    const float left = glm::length(d);
    const float step = std::max(tracerSpeed, 0.0f) * dt;
    // Ends the flight when this step would reach or pass the target. A step of zero ends it too,
    // so a tracer without speed does not hang in the air.
    if (left <= step || step <= 0.0f) {
        t->game_object().set_active(false);
        run_.tracer_flying = false;
        return;
    }
    t->set_position(at + d / left * step);
}

// --- cover -----------------------------------------------------------------------------------

void AiBase::set_cover_pose(bool on) {
    // Kept here as well as in the animator, so aim_tick lowers the rifle even for an enemy without
    // one.
    run_.cover_pose = on;
    if (animator) animator->set_bool("Cover", on);
}

// Tries 16 points around the enemy, eight at half the search radius and eight at the full radius,
// and keeps the nearest one hidden from the player's chest. Nearest is by straight line, not by
// path. out is written only when a spot is found.
bool AiBase::find_cover(Vec3& out) const {
    AiSystem& sys = *run_.system;
    PlayerAgent* p = sys.player();
    NavAgent* n = run_.nav;
    if (!p || !n || !n->is_active_and_enabled() || !n->is_on_nav_mesh()) return false;
    NavigationSystem& nav = navigation();
    const Vec3 chest = sys.player_chest();
    const Vec3 me = transform().position();
    float best = kInfinity;
    for (const float ring : {0.5f, 1.0f}) {
        for (int k = 0; k < 8; ++k) {
            // The rings are turned by 11.25 and 22.5 degrees, so their points do not line up
            // behind one another.
            const float a = (static_cast<float>(k) * 45.0f + ring * 22.5f) * kDeg2Rad;
            const Vec3 candidate = me + Vec3(std::sin(a), 0.0f, std::cos(a)) * coverSearchRadius * ring;
            Vec3 on;
            if (!nav.nearest_point(candidate, on, kCoverSnap)) continue;
            const float d = glm::distance(on, me);
            // Distance goes first, so the costlier line test is spent only on spots that would
            // beat the best so far.
            if (d >= best) continue;
            // A clear line from eye height there to the chest means that the spot hides nothing.
            if (sys.line_clear(on + kVecUp * eyeHeight, chest, sightMask.bits, &transform(), &p->transform())) continue;
            best = d;
            out = on;
        }
    }
    return best < kInfinity;
}

void AiBase::cover_tick(float now) {
    // First phase, walking: the stay is timed from arrival. An agent that cannot walk counts as
    // arrived, so the enemy ducks where it is, while a path still being worked out does not.
    if (run_.cover_until < 0.0f) {
        NavAgent* n = run_.nav;
        const bool there = !n || !n->is_active_and_enabled() || !n->is_on_nav_mesh() ||
                           (!n->path_pending() && n->remaining_distance() < kArrived);
        if (!there) return;
        stand();
        set_cover_pose(true);
        run_.cover_until = now + std::max(coverTime, 0.0f);
        return;
    }
    if (now < run_.cover_until) return;
    set_cover_pose(false);
    run_.cover_until = -1.0f;
    // The cooldown runs from leaving cover, so a hit just afterwards does not send the enemy
    // straight back.
    run_.cover_ready = now + std::max(coverCooldown, 0.0f);
    // Forgets the cover spot, so the chase asks for a path of its own even if the player is close
    // to that spot.
    run_.has_goal = false;
    run_.state = AiState::chasing;
}

}  // namespace vt
