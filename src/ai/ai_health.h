#pragma once
// An enemy's hit points and its death. It sits on the enemy's root with the enemy's agent
// (`AiBase`) and navigation agent; its hit boxes pass the damage on to it.
//
// Death comes once, from the hit that takes the hit points to 0 or below: the agent and the
// navigation agent stop, the death animation plays (the trigger "Die" on `animator`) or, with
// `ragdoll`, the hit boxes fall as loose bodies; a skinned enemy with an `AiRagdoll` falls as a
// ragdoll instead of playing its death clip when the kit's `ragdoll_deaths` hook allows it (the
// state machine still takes "Die"); then the death event `onDeath` is raised, then
// the kit's death hook runs (with the distance to the player), and the body is removed
// `bodyRemovalDelay` seconds later. Later hits, in the same frame or after, do nothing.
//
// Hit points that are not finite or below zero are refused (a log line; in a scene file, a
// problem at that field).
#include <cstdint>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "framework/combat/damage.h"
#include "engine/reflect/scene_event.h"

namespace vt {

class AnimationController;

class AiHealth : public Behaviour, public Damageable {
public:
    // --- designer fields (hitPoints is a property, see hit_points) --------------------------------
    Ref<AnimationController> animator;  // plays the death; found on the enemy or its children when empty
    float bodyRemovalDelay = 10.0f;     // seconds the body stays after death
    bool ragdoll = false;
    float ragdollMass = 8.0f;           // of each hit box's body
    SceneEvent onDeath;

    float hit_points() const { return hit_points_; }
    void set_hit_points(float points);
    bool dead() const { return run_.dead; }

    // --- operations --------------------------------------------------------------------------
    // Takes damage. Hits on a dead enemy and zero do nothing; negative or non-finite amounts are
    // refused with a log line.
    void Damage(float amount);
    // The same, remembering the push of the hit for a ragdoll death.
    void DamageWithForce(float amount, const Vec3& direction, float force);
    // The push of a blow (its direction × its force) at the point it struck, given before its
    // damage: pushes within one frame add up, and the death that follows falls with them. On a body
    // already fallen as a ragdoll, it pushes the body. Non-finite values are ignored.
    void Push(const Vec3& at, const Vec3& push);
    // The slow-motion death of a killing head hit: sets the player's bullet-time flag (the body
    // ends the episode after its own length). Does nothing while the enemy lives.
    void StartSlowMotionDeath();

    // A blow from the world (an explosion, an arrow): plain damage, with the blow's push; a blast
    // that kills the enemy, or reaches its body already fallen as a ragdoll, throws the body away
    // from its centre (harder the nearer).
    void TakeDamage(const DamageInfo& hit) override;

    void start() override;

    BOOST_DESCRIBE_CLASS(AiHealth, (),
                         (animator, bodyRemovalDelay, ragdoll, ragdollMass, onDeath, Damage,
                          StartSlowMotionDeath),
                         (), ())

private:
    void die();
    void fall_apart();
    void throw_body(const DamageInfo& blast);

    float hit_points_ = 100.0f;
    // Run-time state; a copied enemy starts alive.
    struct Run {
        Run() = default;
        Run(const Run&) {}
        Run& operator=(const Run&) { return *this; }
        bool dead = false;
        Vec3 push{0.0f};  // impulse of the last hit with a force
        Vec3 push_at{0.0f};
        bool push_placed = false;  // push_at holds where the push struck
        std::int64_t push_frame = -1;
        DamageInfo blast;  // the last blast with a throw, for a death in the same frame
        std::int64_t blast_frame = -1;
    };
    Run run_;
};

}  // namespace vt
