/*
 * Turns the input axes and buttons into motion of a CharacterMover, and handles crouching,
 * ladders, footsteps, falls and hit points along the way. update takes its directions from the
 * camera's yaw, lets either climb or walk fill moveDirection, deals with death, eye height and
 * animators, and only then moves the body. ground_transitions runs after the move and compares the
 * new ground contact with the one kept from the frame before. moveDirection lives on between
 * frames, and while walking its y is the vertical speed; speed is also carried over, so the
 * footstep test uses last frame's value.
 */
#include "game/controller/player_controller.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/animation/animation_controller.h"
#include "engine/audio/clip_field.h"
#include "engine/audio/sound_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_queries.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/controller_kit/body_rotator.h"
#include "framework/controller_kit/weapon_holder.h"

namespace vt::game {

VT_COMPONENT(playercontroller, "playercontroller");

namespace {
constexpr float kTiny = 0.00001f;

// Very short vectors give zero instead of a division by almost nothing. Because other input is
// brought to length one, walking diagonally is no faster than walking straight.
Vec3 normalised(const Vec3& v) {
    const float len = glm::length(v);
    return len <= kTiny ? Vec3{0.f} : v / len;
}

void set_alpha(Image& image, float alpha) { image.color.a = alpha; }

// Loops the channel's clip, starting it unless it already sounds.
void keep_playing(SoundSource& channel) {
    if (channel.is_playing()) return;
    channel.loop = true;
    channel.play();
}
}  // namespace

void playercontroller::awake() {
    // A separate object that only carries the view's yaw, so that a forward direction can be read
    // from it without turning the player or the camera.
    reference = &engine().create_object("playercontroller reference").transform();
    if (Transform* w = weaponroot.get()) weapon_anim_ = w->game_object().get_component<AnimationController>();
    if (Transform* h = head.get()) head_anim_ = h->game_object().get_component<AnimationController>();
    mover_ = get_component<CharacterMover>();
    rotatescript_ = get_component<BodyRotator>();
    inventory_ = get_component<WeaponHolder>();
    if (!mover_) logf("playercontroller on {}: no CharacterMover on the object", game_object().name());
}

void playercontroller::start() {
    speed = normalspeed;
    if (Image* flash = painflashtexture.get()) set_alpha(*flash, 0.f);
    cameranextposition = camerahighposition;
}

void playercontroller::update() {
    if (!mover_) return;
    const float dt = time().delta_time();
    const InputSystem& in = input();

    // 1. Forward and right from the view's yaw alone.
    if (Transform* ref = reference.get()) {
        // Pitch and roll are dropped; otherwise looking up or down would tilt forward off the
        // ground plane.
        if (Transform* cam = mycamera.get()) ref->set_rotation(euler(0.f, to_euler(cam->rotation()).y, 0.f));
        forward = ref->forward();
    }
    // A quarter turn in the ground plane: forward (0, 0, 1) gives right (1, 0, 0).
    right = Vec3{forward.z, 0.f, -forward.x};
    // 2-3.
    const float h = in.axis_raw("Horizontal");
    const float v = in.axis_raw("Vertical");
    // The mover's velocity as seen by the player, so z is the speed straight ahead, which the run
    // test in walk relies on.
    localvelocity = transform().inverse_transform_direction(mover_->velocity());

    const bool grounded = mover_->is_grounded();
    // Climbing needs the feet off the ground. walk sets canclimb on grounded frames and makes it
    // false while crouching, so someone who leaves the ground crouched does not take hold of a
    // ladder.
    if (climbladder && !grounded && canclimb)
        climb(v);
    else
        walk(h, v, grounded);

    // 21. Death: the corpse takes the player's place; the rest of the frame still runs.
    if (hitpoints <= 0.f && !game_object().destroy_pending()) {
        if (GameObject* corpse = Deadplayer.get())
            engine().instantiate(*corpse, transform().position(), transform().rotation());
        engine().destroy(&game_object());
    }

    // 22-24. Eye height, animators.
    Camera* main = Camera::main();
    const float y = main ? main->transform().local_position().y : 0.f;
    // Covers a share of the remaining distance each frame. The clamp makes a very long frame land
    // on the target height instead of passing it.
    cameranewpositionY = y + (cameranextposition - y) * std::clamp(dt * kEyeFollow, 0.f, 1.f);
    for (AnimationController* anim : {weapon_anim_, head_anim_}) {
        if (!anim) continue;
        anim->set_bool("grounded", grounded);
        anim->set_float("speed", glm::length(localvelocity), dampTime, kAnimatorStep);
    }
    if (main) {
        const Vec3 p = main->transform().local_position();
        cameranewposition = Vec3{p.x, cameranewpositionY, p.z};
        main->transform().set_local_position(cameranewposition);
    }

    // 25-27. Move, then what the move changed.
    mover_->move(moveDirection * dt);
    // Contact is asked for again because the move may have changed it. airTime still holds the
    // length of the flight at this point, since walk clears it only on the next grounded frame.
    ground_transitions(mover_->is_grounded());

    // 28-30. Hit points.
    if (hitpoints < maxhitpoints) hitpoints += regen * dt;
    show_health(dt);
}

// Replaces moveDirection completely, so gravity does not act on a ladder. Clearing airTime keeps
// time spent climbing from counting towards fall damage.
void playercontroller::climb(float v) {
    if (WeaponHolder* w = inventory_) w->hideWeapons = true;
    airTime = 0.f;
    crouching = false;
    if (SoundSource* steps = myAudioSource.get()) {
        if (speed != 0.f && glm::length(localvelocity) / speed >= kMinGait) {
            steps->clip = climbloop;
            keep_playing(*steps);
        } else {
            steps->stop();
        }
    }
    const Vec3 d = ladderposition - transform().position();
    // Pulls with unit strength towards the ladder point, and not at all once within kLadderSnap,
    // so the player does not swing back and forth across it.
    addVector = glm::length(d) > kLadderSnap ? normalised(d) : Vec3{0.f};
    if (BodyRotator* r = rotatescript_) {
        r->climbing = true;
        r->ladderFacing = ladderforward;
    }
    // The pull is added after normalising, so it stays equally strong whatever the input. With v
    // at 0 only the pull is left, and a negative v climbs down.
    targetDirection = normalised(climbdirection * v) + addVector;
    moveDirection = targetDirection * climbspeed;
}

void playercontroller::walk(float h, float v, bool grounded) {
    const InputSystem& in = input();
    const float now = time().time();
    if (WeaponHolder* w = inventory_) w->hideWeapons = false;
    if (BodyRotator* r = rotatescript_) r->climbing = false;
    targetDirection = normalised(right * h + forward * v);
    targetVelocity = targetDirection;
    SoundSource* steps = myAudioSource.get();

    if (grounded) {
        airTime = 0.f;
        if (in.button_pressed("Crouch")) crouchcheck();
        // Posture.
        const float height = crouching ? crouchHeight : normalHeight;
        canrun = canrun2 = canclimb = !crouching;
        // The centre sits at half the height so that the capsule's bottom stays at the object's
        // origin when its height changes: a height of 2 puts the centre at 1.
        mover_->set_center(Vec3{0.f, height * 0.5f, 0.f});
        mover_->set_height(height);
        cameranextposition = crouching ? cameralowposition : camerahighposition;
        // Jump.
        const bool jump = in.button("Jump") && now > nextjump;
        if (jump) {
            nextjump = now + jumpinterval;
            // Despite its name, jumpHeight is used as an upward speed, which gravity then wears
            // down in the air.
            moveDirection.y = jumpHeight;
            if (steps && jumpclip) steps->play_one_shot(jumpclip);
        }
        // Written on grounded frames only, so after a take-off the flag stays true until the next
        // grounded frame.
        for (AnimationController* anim : {weapon_anim_, head_anim_})
            if (anim) anim->set_bool("jump", jump);
        // Jumping from a crouch also tries to stand up. The capsule was already sized above, so a
        // change shows on the next grounded frame.
        if (jump && crouching) crouchcheck();
        // Footsteps.
        if (steps) {
            // Compares the real speed with the intended one, so pushing against a wall makes no
            // steps. The zero test guards the division.
            if (speed != 0.f && glm::length(localvelocity) / speed >= kMinGait) {
                // Exact comparison works here because speed was copied from one of these same
                // fields.
                if (speed == runspeed) {
                    if (steps->clip == walkloop || steps->clip == crouchloop) steps->clip = runloop;
                } else if (speed == crouchspeed) {
                    if (steps->clip == walkloop || steps->clip == runloop) steps->clip = crouchloop;
                } else {
                    steps->clip = walkloop;
                }
                keep_playing(*steps);
            } else {
                steps->pause();
            }
        }
    } else {
        airTime += time().delta_time();
        moveDirection.y -= gravity * time().delta_time();
        // Moved on every airborne frame, so a landing is followed by a pause before the next jump.
        nextjump = now + jumpinterval;
        if (steps) steps->pause();
    }

    // Needs measured forward motion, not just the button, so a run cannot begin from standstill,
    // sideways or backwards.
    running = in.button("Fire2") && canrun && canrun2 && localvelocity.z > kRunForward;
    speed = running ? runspeed : crouching ? crouchspeed : normalspeed;
    if (respondstoInput) {
        targetVelocity *= speed;
        moveDirection.x = targetVelocity.x;
        // Only x and z are written; y is left alone so that jumps and falls go on even when input
        // is ignored.
        moveDirection.z = targetVelocity.z;
    } else {
        moveDirection.x = moveDirection.z = 0.f;
    }
}

void playercontroller::ground_transitions(bool grounded) {
    const float now = time().time();
    SoundSource* voice = myAudioSource2.get();
    if (prevGrounded && !grounded && voice && jumpclip) voice->play_one_shot(jumpclip);
    if (!prevGrounded && grounded) {
        // Damage grows with time in the air, not distance: 2 seconds with a falldamage of 10 costs
        // 40, provided 2 is above the threshold.
        if (airTime > falltreshold) Damage(airTime * falldamage * 2.f);
        SoundSource* steps = myAudioSource.get();
        // The landing sound gives way to footsteps already playing, and nextcheck spaces it out
        // when contact flickers on uneven ground.
        if ((!steps || !steps->is_playing()) && now > nextcheck) {
            if (voice && landclip) voice->play_one_shot(landclip);
            nextcheck = now + kLandingQuiet;
        }
    }
    prevGrounded = grounded;
}

void playercontroller::show_health(float dt) {
    if (Text* t = healthtext.get()) {
        // Tens of hit points, halves to the even neighbour. The frame of death has 0 or fewer
        // hit points: the read-out stops at "0" (never "-0" or below).
        const float tens = std::nearbyint(hitpoints / 10.f);
        // The upper limit keeps the float within what the integer can hold, as converting a larger
        // one is undefined.
        const long long shown = tens > 0.f ? static_cast<long long>(std::min(tens, kMostShownTens)) : 0;
        char text[24];
        // No terminating zero is written, so the length comes from the returned end position.
        const auto written = fmt::format_to_n(text, sizeof text, "{}", shown);
        t->set_text(std::string_view(text, static_cast<std::size_t>(written.out - text)));
    }
    if (Image* flash = painflashtexture.get()) {
        // A cross-fade towards the wanted alpha, begun afresh each frame.
        const float target = 1.f - hitpoints / kPainScale;
        flash->color.a += (target - flash->color.a) * std::clamp(dt / kPainFade, 0.f, 1.f);
    }
}

void playercontroller::crouchcheck() {
    QueryFilter up;
    up.max_distance = kCeilingProbe;
    up.layers = mask;
    // The toggle is refused in both directions when the upward ray hits something, so nobody
    // stands up into a ceiling.
    if (!physics_queries().raycast(transform().position(), Vec3{0.f, 1.f, 0.f}, up)) crouching = !crouching;
}

void playercontroller::Damage(float damage) {
    if (Transform* recoil = recoilCamera.get()) recoil->game_object().send_message("dorecoil", Value(damage / 3.f));
    SoundSource* steps = myAudioSource.get();
    SoundSource* voice = myAudioSource2.get();
    // Tested before the hit points are taken off, so the blow that kills can still be heard.
    if ((!steps || !steps->is_playing()) && hitpoints >= 0.f) {
        if (hurtsounds.size() < 2) {
            if (!warned_sounds_) logf("playercontroller on {}: fewer than two hurt sounds", game_object().name());
            warned_sounds_ = true;
        } else if (voice) {
            // Slot 0 holds the sound played last and is not drawn, so none repeats at once. From
            // A, B, C, drawing slot 2 plays C and leaves C, B, A. This is why at least two sounds
            // are needed.
            const int n = random::range(1, static_cast<int>(hurtsounds.size()));
            const auto slot = static_cast<std::size_t>(n);
            voice->clip = hurtsounds[slot];
            voice->pitch = 0.9f + random::value() * 0.1f;
            voice->play();
            hurtsounds[slot] = hurtsounds[0];
            hurtsounds[0] = voice->clip;
        }
    }
    // Hit points may drop below 0 here. A landing's damage comes after this frame's death check,
    // so it is the next update that tests it.
    hitpoints -= damage;
}

}  // namespace vt::game
