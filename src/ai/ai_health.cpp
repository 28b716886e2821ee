/*
 * Keeps an enemy's hit points and carries out its death. TakeDamage and DamageWithForce record how
 * the blow pushes and then hand the amount to Damage, which either triggers a flinch or calls die.
 * The last push and blast stay in the run state, because die needs them to throw the body. A push
 * must therefore be recorded before the damage that kills; after death, Push and blasts act on the
 * body directly.
 */
#include "ai/ai_health.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/ai_base.h"
#include "ai/ai_hit_box.h"
#include "ai/ai_ragdoll.h"
#include "ai/ai_system.h"
#include "engine/animation/animation_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/navigation/nav_agent.h"
#include "engine/physics/rigid_body.h"
#include "engine/reflect/component_registration.h"
#include "framework/player_agent.h"

namespace vt {

VT_COMPONENT(AiHealth, "AiHealth");
VT_PROPERTIES(AiHealth, (hitPoints, hit_points, set_hit_points));

// Setting 0 does not kill by itself: die is reached only from Damage, so the next positive damage
// does it.
void AiHealth::set_hit_points(float points) {
    if (!std::isfinite(points) || points < 0.0f) {
        logf("enemy health: hit points {} refused, they must be finite and not below 0", points);
        return;
    }
    hit_points_ = points;
}

void AiHealth::start() {
    if (!animator) animator = game_object().get_component_in_children<AnimationController>();
}

// Zero damage returns before the flinch. With 10 points, a hit of 4 leaves 6 and flinches; a
// further 10 is clamped to 0 and kills.
void AiHealth::Damage(float amount) {
    if (run_.dead || amount == 0.0f) return;
    if (!std::isfinite(amount) || amount < 0.0f) {
        logf("enemy health: damage {} to '{}' refused", amount, game_object().name());
        return;
    }
    hit_points_ -= amount;
    if (hit_points_ > 0.0f) {
        // The body flinches: "HitBack" when the blow came from behind (it pushes the way it faces).
        if (AnimationController* a = animator.get(); a && a->is_active_and_enabled())
            a->set_trigger(glm::dot(run_.push, transform().forward()) > 0.0f ? "HitBack" : "Hit");
        return;
    }
    hit_points_ = 0.0f;
    die();
}

void AiHealth::TakeDamage(const DamageInfo& hit) {
    const bool throws = hit.explosion && hit.blast_throw > 0.0f && hit.blast_radius > 0.0f;
    if (throws) {
        // Stored before the damage is applied, since the same call may reach die, which throws the
        // body only if blast_frame is the current frame. A blast survived earlier thus has no
        // effect on a later death.
        run_.blast = hit;
        run_.blast.attacker = nullptr;
        run_.blast_frame = time().frame_count();
        if (run_.dead) {
            throw_body(hit);
            return;
        }
    }
    DamageWithForce(hit.amount, hit.direction, 1.0f);
}

void AiHealth::throw_body(const DamageInfo& b) {
    if (AiRagdoll* body = get_component<AiRagdoll>(); body && body->fallen()) {
        body->blast(b.attacker_position, b.blast_radius, b.blast_throw, b.blast_lift);
        return;
    }
    if (!ragdoll) return;
    // Loose hit boxes: each takes the speed its own distance gives.
    std::vector<AiHitBox*> boxes;
    game_object().get_components_in_children(boxes);
    for (AiHitBox* box : boxes) {
        RigidBody* rb = box->game_object().get_component<RigidBody>();
        if (!rb || rb->is_kinematic()) continue;
        Vec3 away = rb->position() - b.attacker_position;
        const float d = glm::length(away);
        const float falloff = 1.0f - std::clamp(d / b.blast_radius, 0.0f, 1.0f);
        if (falloff <= 0.0f) continue;
        // The lift is added to a unit vector and the sum normalised again, so it tilts the throw
        // upwards without making it stronger.
        away = normalized(normalized(away) + Vec3(0.0f, b.blast_lift, 0.0f));
        // Multiplying by mass makes the speed gained independent of it: at 3 m in a 6 m radius the
        // falloff is 0.5, so a blast_throw of 8 adds 4 m/s to any box.
        rb->add_force(away * (b.blast_throw * falloff * rb->mass()), ForceMode::impulse);
    }
}

void AiHealth::DamageWithForce(float amount, const Vec3& direction, float force) {
    if (run_.dead) return;
    const float len = glm::length(direction);
    // A zero or non-finite direction keeps the push already stored, which Damage and die then use.
    // Otherwise direction (0, 0, 2) with force 3 stores (0, 0, 3), with no point of impact.
    if (std::isfinite(len) && len > 1e-6f && std::isfinite(force)) {
        run_.push = direction / len * force;
        run_.push_placed = false;
    }
    Damage(amount);
}

void AiHealth::Push(const Vec3& at, const Vec3& push) {
    const auto finite = [](const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (!finite(at) || !finite(push)) return;
    if (run_.dead) {
        if (AiRagdoll* body = get_component<AiRagdoll>()) body->push(push, at);
        return;
    }
    const std::int64_t frame = time().frame_count();
    // Pushes within one frame add up, while the first of a new frame starts from zero; the point
    // kept is that of the latest.
    if (frame != run_.push_frame) run_.push = Vec3(0.0f);
    run_.push_frame = frame;
    run_.push += push;
    run_.push_at = at;
    run_.push_placed = true;
}

void AiHealth::die() {
    // Set first, so that damage dealt from a callback further down returns at once instead of
    // dying twice.
    run_.dead = true;
    if (AiBase* agent = get_component<AiBase>()) agent->OnDied();
    if (NavAgent* nav = get_component<NavAgent>()) nav->set_enabled(false);
    if (ragdoll) {
        // The boxes must have non-kinematic bodies before the blast, as throw_body skips those
        // without.
        fall_apart();
        if (run_.blast_frame == time().frame_count()) throw_body(run_.blast);
    } else {
        if (AiRagdoll* body = get_component<AiRagdoll>(); body && body->is_active_and_enabled()) {
            const AiHooks& hooks = ai().hooks;
            // An unset hook allows the ragdoll. If fall returns false the blast is skipped too,
            // and the "Die" trigger below is set either way.
            if ((!hooks.ragdoll_deaths || hooks.ragdoll_deaths()) &&
                body->fall(run_.push, run_.push_placed ? &run_.push_at : nullptr) &&
                run_.blast_frame == time().frame_count())
                throw_body(run_.blast);
        }
        if (AnimationController* a = animator.get(); a && a->game_object().active_in_hierarchy()) {
            // A body frozen in its pose (the still missions' finish) falls once it dies.
            if (!a->enabled()) a->set_enabled(true);
            a->set_trigger("Die");
        }
    }

    onDeath.invoke();

    AiSystem& kit = ai();
    if (kit.hooks.died) {
        PlayerAgent* p = kit.player();
        // -1 tells the hook that there is no player to measure from.
        const float distance = p ? glm::distance(transform().position(), p->transform().position()) : -1.0f;
        kit.hooks.died(*this, distance);
    }
    engine().destroy(&game_object(), std::max(bodyRemovalDelay, 0.0f));
}

void AiHealth::fall_apart() {
    // Stopped first, so the animation no longer poses the parts that physics is about to move.
    if (AnimationController* a = animator.get()) a->set_enabled(false);
    std::vector<AiHitBox*> boxes;
    game_object().get_components_in_children(boxes);
    for (AiHitBox* box : boxes) {
        GameObject& o = box->game_object();
        RigidBody* body = o.get_component<RigidBody>();
        if (!body) body = o.add_component<RigidBody>();
        body->set_kinematic(false);
        body->set_mass(std::max(ragdollMass, 0.1f));
        // Each box receives the whole push, not a share of it, so more boxes mean more total
        // impulse.
        if (glm::dot(run_.push, run_.push) > 0.0f) body->add_force(run_.push, ForceMode::impulse);
    }
}

// Works from an onDeath handler, because the dead flag is set before that event is raised.
void AiHealth::StartSlowMotionDeath() {
    if (!run_.dead) return;
    if (PlayerAgent* p = ai().player()) p->bulletTime = true;
}

}  // namespace vt
