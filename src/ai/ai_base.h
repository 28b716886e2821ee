#pragma once
// An enemy: the agent that idles at its key point or follows its destination marker, notices the
// player by sight or hearing, chases it on the navigation crowd, fights at range or in melee and
// takes cover when hurt.
//
// It sits on the enemy's root object together with its navigation agent (`NavAgent`) and its
// health (`AiHealth`); its hit boxes are children. The root stands on the ground: the eye is
// `eyeHeight` above it. The player is the scene's `PlayerAgent`, seen and shot at its chest.
//
// States:
//   idle       at its key point or following its destination marker (or its squad captain);
//   alerted    it has just noticed the player and turns towards it;
//   chasing    walking the navigation mesh towards the player;
//   attacking  standing, facing the player, shooting or striking;
//   cover      walking to a spot out of the player's sight and holding there, the animation
//              bool "Cover" on;
//   dead       set by its health; nothing runs any more.
// Sight: the player's chest within `viewRange`, inside the view cone of `viewAngle` degrees around
// the enemy's forward, and a clear line from the eye (walls on `sightMask` block it), seen for
// `reactionTime` seconds in a row. Sight is tested every `sightInterval` seconds, each enemy at
// its own phase, not every frame. Hearing: a noise within `hearingRadius` (see AiSoundMaker).
// Any hit alerts it and turns it towards the player; an alerted squad member alerts its squad.
// Once alerted it knows where the player is for the rest of its life.
//
// An enemy off the navigation mesh stands where it is and still fights (its navigation agent logs
// the one line); so does one without a navigation agent (a line of its own).
#include <memory>
#include <vector>

#include <boost/describe.hpp>

#include "engine/audio/sound_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/reflect/field_types.h"
#include "engine/reflect/scene_event.h"

namespace vt {

class AnimationController;
class NavAgent;
class SkinnedPose;
class SoundSource;
class Transform;
class AiSystem;

enum class AiAttackKind { ranged, melee };
BOOST_DESCRIBE_ENUM(AiAttackKind, ranged, melee)

enum class AiState { idle, alerted, chasing, attacking, cover, dead };
const char* ai_state_name(AiState state);

// What the enemy notices the player with.
struct AiSenseFields {
    float viewAngle = 120.0f;      // full width of the view cone, degrees
    float viewRange = 40.0f;       // metres
    float eyeHeight = 1.6f;        // above the root
    LayerMask sightMask{1u};       // layers whose colliders block sight (and shots)
    float reactionTime = 0.4f;     // seconds the player must be seen in a row
    float sightInterval = 0.2f;    // seconds between two looks
    float hearingRadius = 30.0f;   // metres
};
BOOST_DESCRIBE_STRUCT(AiSenseFields, (),
                      (viewAngle, viewRange, eyeHeight, sightMask, reactionTime, sightInterval, hearingRadius))

// How it fights. Ranged: shots every `attackInterval` from up to `attackRange`, each hitting with
// a chance falling from `accuracy` (point blank) to `accuracyAtRange` (at `attackRange`), less
// by up to `movingPenalty` of itself while the player runs (5 m/s or more). Melee: within
// `attackRange` (its reach) a wind-up of `windUpTime` (the trigger "Attack" and the attack sound),
// then a strike that lands if the player is still within reach.
// A ranged enemy with a `magazine` reloads when its next shot finds it empty: `reloadTime`
// seconds without shooting, the trigger "Reload" with the float "ReloadTime" set to it. A melee enemy closing on
// the player lunges once it comes within `lungeRange` (the trigger "Lunge"), again only after it
// has fallen back beyond half as far again; its wind-up sets the float "WindUp" to `windUpTime`.
// While it attacks (or stands alerted, seeing the player) a ranged enemy aims at the player's chest
// (its SkinnedPose, if it has one, turns the upper body there), not in cover nor while reloading
// (but for the reload's last 0.3 s, as the rifle comes up; the clip's "ReloadTime" ends there);
// it fires only once it has aimed for 0.2 s.
struct AiAttackFields {
    AiAttackKind attackKind = AiAttackKind::ranged;
    float damage = 8.0f;           // per hit
    float attackRange = 25.0f;
    float attackInterval = 0.6f;   // seconds between shots or strikes
    float windUpTime = 0.5f;       // melee
    float accuracy = 0.85f;
    float accuracyAtRange = 0.35f;
    float movingPenalty = 0.5f;
    Ref<Transform> muzzle;         // where shots leave; the eye without one
    Ref<GameObject> muzzleFlash;   // shown for a moment at each shot
    Ref<SoundSource> attackSound;  // each shot, or each wind-up
    Ref<Transform> tracer;         // an object flown from the muzzle to where the shot went
    float tracerSpeed = 250.0f;    // m/s
    // A miss is heard passing the player: `whizSound` where it passes, on `whizSource` (an object
    // of its own, usually a child, that is moved there for the sound).
    Ref<SoundSource> whizSource;
    std::shared_ptr<const SoundClip> whizSound;
    int magazine = 0;              // shots before a reload; 0: never reloads
    float reloadTime = 2.0f;
    float lungeRange = 0.0f;       // 0: never lunges
};
BOOST_DESCRIBE_STRUCT(AiAttackFields, (),
                      (attackKind, damage, attackRange, attackInterval, windUpTime, accuracy, accuracyAtRange,
                       movingPenalty, muzzle, muzzleFlash, attackSound, tracer, tracerSpeed, whizSource, whizSound,
                       magazine, reloadTime, lungeRange))

// When it takes cover: a ranged enemy with `takesCover`, when hit, looks within
// `coverSearchRadius` for a spot on the mesh from which the player's chest cannot be seen, holds
// there for `coverTime` with "Cover" on, then fights again; not again before `coverCooldown`.
struct AiCoverFields {
    bool takesCover = false;
    float coverSearchRadius = 8.0f;
    float coverTime = 3.0f;
    float coverCooldown = 6.0f;
};
BOOST_DESCRIBE_STRUCT(AiCoverFields, (), (takesCover, coverSearchRadius, coverTime, coverCooldown))

// What it says, as one-shots on `voice` (the attack sound's source when empty): `alertVoice` once,
// when it notices the player (a soldier's call, a zombie's lunge, the boss's roar); `painVoice`
// when a hit hurts it, not again within kPainGap seconds; `deathVoice` when it dies, over whatever
// it was saying; and, until it dies, one of `idleVoices` now and then, every `idleVoiceInterval`
// seconds give or take half of it (0: never).
struct AiVoiceFields {
    Ref<SoundSource> voice;
    std::shared_ptr<const SoundClip> alertVoice;
    std::shared_ptr<const SoundClip> painVoice;
    std::shared_ptr<const SoundClip> deathVoice;
    std::vector<std::shared_ptr<const SoundClip>> idleVoices;
    float idleVoiceInterval = 0.0f;
};
BOOST_DESCRIBE_STRUCT(AiVoiceFields, (), (voice, alertVoice, painVoice, deathVoice, idleVoices, idleVoiceInterval))

class AiBase : public Behaviour,
               public AiSenseFields,
               public AiAttackFields,
               public AiCoverFields,
               public AiVoiceFields {
public:
    // --- designer fields ---------------------------------------------------------------------
    // The place its idle behaviour goes to and holds (facing the point's forward).
    Ref<Transform> keyPoint;
    // A marker it follows while idle (before the key point); moving the marker moves the enemy.
    Ref<Transform> destination;
    // Never leaves its key point (or the place it started at) to chase: a sniper at its post.
    bool holdPosition = false;
    float turnSpeed = 360.0f;      // degrees per second while facing the player
    Ref<AnimationController> animator;  // found on the enemy or its children when empty
    SceneEvent onAlerted;          // raised once, when it first notices the player

    // --- designer-called operations ----------------------------------------------------------
    // Notices the player now (no-op once alerted or dead).
    void Alert();
    // Heard something at `position`: alerts it and turns it that way.
    void AlertAt(glm::vec3 position);
    void SetKeyPoint(GameObject* point);
    void SetDestination(GameObject* marker);

    // --- for the kit ---------------------------------------------------------------------------
    // A hit reached it: alerts it and turns it towards the player; may send it into cover.
    void OnDamaged();
    // Its health ran out: stops everything, for good.
    void OnDied();

    AiState state() const { return run_.state; }
    bool alerted() const { return run_.state != AiState::idle && run_.state != AiState::dead; }
    bool dead() const { return run_.state == AiState::dead; }
    // Whether the last look saw the player.
    bool sees_player() const { return run_.sees; }
    Vec3 eye() const;
    // Shots fired and strikes made, and how many of them hurt the player.
    int attacks() const { return run_.attacks; }
    int hits() const { return run_.hits; }
    // Reloading (no shots until it is done), and lunges made.
    bool reloading() const { return run_.reload_until >= 0.0f; }
    int lunges() const { return run_.lunges; }

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void start() override;
    void update() override;

    static constexpr float kPainGap = 0.8f;

    BOOST_DESCRIBE_CLASS(AiBase, (AiSenseFields, AiAttackFields, AiCoverFields, AiVoiceFields),
                         (keyPoint, destination, holdPosition, turnSpeed, animator, onAlerted, Alert, AlertAt,
                          SetKeyPoint, SetDestination),
                         (), ())

private:
    friend class AiSystem;

    void look(float now);
    bool can_see_player() const;
    void idle_tick();
    void combat_tick(float now, float dt);
    void cover_tick(float now);
    bool find_cover(Vec3& out) const;
    void walk_to(const Vec3& goal, float tolerance);
    void stand();
    void face(const Vec3& point, float dt);  // turns at `turnSpeed`
    void turn_to(const Vec3& point);          // at once
    void fire(float now);
    void strike_tick(float now);
    void effects_tick(float dt);
    void reload_tick(float now);
    void lunge_tick(float dist);
    void aim_tick();
    bool walking_possible();
    void set_cover_pose(bool on);
    void alert_squad();
    void hurt_player(float amount, const Vec3& from);
    // Says `clip` on the voice source (nothing without a clip or a source).
    void say(const std::shared_ptr<const SoundClip>& clip);
    void voice_tick(float now);

    // Run-time state; a copied enemy starts afresh.
    struct Run {
        Run() = default;
        Run(const Run&) {}
        Run& operator=(const Run&) { return *this; }
        AiState state = AiState::idle;
        bool sees = false;
        int attacks = 0;
        int hits = 0;
        AiSystem* system = nullptr;
        int slot = -1;                 // place in the kit's agent list
        NavAgent* nav = nullptr;
        Vec3 home{0.0f};               // where it stood at start (the post of a holding enemy)
        Vec3 goal{0.0f};               // last destination given to the agent
        bool has_goal = false;
        float next_look = 0.0f;
        float last_look = -1.0f;
        float seen_for = 0.0f;
        float next_attack = 0.0f;
        float strike_at = -1.0f;       // melee wind-up in progress until then
        float next_repath = 0.0f;
        float cover_until = -1.0f;     // holding cover until then (negative: walking there)
        float cover_ready = 0.0f;
        float flash_left = 0.0f;
        Vec3 tracer_to{0.0f};
        bool tracer_flying = false;
        bool no_agent_logged = false;
        bool cover_pose = false;
        float next_idle_voice = -1.0f;  // negative: not drawn yet
        float pain_quiet_until = 0.0f;
        SkinnedPose* pose = nullptr;
        int shots_left = -1;           // negative: a full magazine not counted yet
        float reload_until = -1.0f;    // reloading until then
        float aim_since = -1.0f;       // aiming since then (negative: not aiming)
        bool lunged = false;           // on this approach
        int lunges = 0;
    };
    Run run_;
};

}  // namespace vt
