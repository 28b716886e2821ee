#pragma once
// The stand-alone first-person walker: camera-relative walking, running, crouching under a
// ceiling test, jumping with a cool-down, gravity, climbing a ladder (steered by Ladder2), gait
// sounds, fall damage, regenerating hit points with a read-out and a pain flash, and death by
// replacement with a corpse. It needs a CharacterMover, a BodyRotator and a WeaponHolder on its
// own object. Nothing of the shooter's gameplay uses it.
//
// Missing optional references (texts, images, sound channels, animators, the corpse) are
// skipped. Fewer than two pain sounds: no pain sound, one log line.
#include <memory>
#include <vector>

#include <boost/describe.hpp>

#include "engine/audio/sound_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace vt {
class AnimationController;
class BodyRotator;
class CharacterMover;
class GameObject;
class Image;
class SoundSource;
class Text;
class Transform;
class WeaponHolder;
}  // namespace vt

namespace vt::game {

using ClipRef = std::shared_ptr<const SoundClip>;

// What the level designer sets.
struct ControllerSettings {
    bool respondstoInput = true;
    Ref<Transform> mycamera;
    float jumpHeight = 2.f;
    float jumpinterval = 1.5f;
    float nextjump = 1.2f;
    float maxhitpoints = 1000.f;
    float hitpoints = 1000.f;
    float regen = 100.f;
    Ref<Text> healthtext;
    std::vector<ClipRef> hurtsounds;
    Ref<Image> painflashtexture;
    Ref<Transform> recoilCamera;
    float gravity = 20.f;
    float normalspeed = 4.f;
    float runspeed = 8.f;
    float crouchspeed = 1.f;
    float crouchHeight = 1.f;
    float normalHeight = 2.f;
    float camerahighposition = 1.75f;
    float cameralowposition = 0.9f;
    float dampTime = 2.f;
    float climbspeed = 2.f;
    Ref<SoundSource> myAudioSource;
    Ref<SoundSource> myAudioSource2;
    ClipRef walkloop, runloop, crouchloop, climbloop;
    ClipRef jumpclip, landclip;
    float falldamage = 0.f;
    float falltreshold = 2.f;
    Ref<GameObject> Deadplayer;
    Ref<Transform> weaponroot, head;
    std::uint32_t mask = 0xFFFFFFFFu;
};
BOOST_DESCRIBE_STRUCT(ControllerSettings, (),
                      (respondstoInput, mycamera, jumpHeight, jumpinterval, nextjump, maxhitpoints, hitpoints, regen,
                       healthtext, hurtsounds, painflashtexture, recoilCamera, gravity, normalspeed, runspeed,
                       crouchspeed, crouchHeight, normalHeight, camerahighposition, cameralowposition, dampTime,
                       climbspeed, myAudioSource, myAudioSource2, walkloop, runloop, crouchloop, climbloop, jumpclip,
                       landclip, falldamage, falltreshold, Deadplayer, weaponroot, head, mask))

// What the walker keeps from frame to frame (the ladder inputs are written by Ladder2).
struct ControllerState {
    Ref<Transform> reference;
    float speed = 0.f;
    bool crouching = false;
    bool canrun = true;
    bool canrun2 = true;
    bool canclimb = true;
    bool running = false;
    Vec3 forward{0.f, 0.f, 1.f};
    Vec3 right{0.f};
    Vec3 targetDirection{0.f};
    Vec3 targetVelocity{0.f};
    Vec3 moveDirection{0.f};
    Vec3 localvelocity{0.f};
    Vec3 addVector{0.f};
    float airTime = 0.f;
    bool prevGrounded = false;
    float nextcheck = 0.f;
    float cameranextposition = 0.f;
    float cameranewpositionY = 0.f;
    Vec3 cameranewposition{0.f};
    bool climbladder = false;
    Vec3 ladderposition{0.f};
    Vec3 ladderforward{0.f};
    Vec3 climbdirection{0.f};
};
BOOST_DESCRIBE_STRUCT(ControllerState, (),
                      (reference, speed, crouching, canrun, canrun2, canclimb, running, forward, right,
                       targetDirection, targetVelocity, moveDirection, localvelocity, addVector, airTime, prevGrounded,
                       nextcheck, cameranextposition, cameranewpositionY, cameranewposition, climbladder,
                       ladderposition, ladderforward, climbdirection))

class playercontroller : public Behaviour, public ControllerSettings, public ControllerState {
public:
    static constexpr float kCeilingProbe = 2.2f;    // reach of the stand-up / crouch-down test
    static constexpr float kMinGait = 0.1f;         // share of the speed below which no gait sounds
    static constexpr float kRunForward = 0.5f;      // forward speed (units/s) a run needs
    static constexpr float kLadderSnap = 0.05f;     // distance from the ladder line that pulls
    static constexpr float kLandingQuiet = 0.8f;    // seconds between landing sounds
    static constexpr float kEyeFollow = 4.f;        // share per second the eye moves to its height
    static constexpr float kAnimatorStep = 0.1f;    // fixed step of the damped "speed" parameter
    static constexpr float kPainFade = 0.5f;        // seconds of the pain flash cross-fade
    static constexpr float kPainScale = 1000.f;     // hit points of a clear pain overlay
    static constexpr float kMostShownTens = 1e15f;  // the health read-out stops there

    void awake() override;
    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(playercontroller, (ControllerSettings, ControllerState), (), (), ())

private:
    void climb(float v);
    void walk(float h, float v, bool grounded);
    void ground_transitions(bool grounded);
    void show_health(float dt);
    void crouchcheck();
    void Damage(float damage);

    CharacterMover* mover_ = nullptr;
    AnimationController* weapon_anim_ = nullptr;
    AnimationController* head_anim_ = nullptr;
    BodyRotator* rotatescript_ = nullptr;
    WeaponHolder* inventory_ = nullptr;
    bool warned_sounds_ = false;
};

}  // namespace vt::game
