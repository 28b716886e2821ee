/*
 * Runs one ejected shell from launch to return. InitializeShell() resets the state of the previous
 * use and sets the shell moving, after which update() handles visibility and age, and the first
 * contact plays a sound. Both callbacks do nothing unless running_ is set, so each reuse needs a
 * new InitializeShell() call.
 */
#include "framework/combat/shell_casing.h"

#include <cmath>

#include "engine/audio/clip_field.h"
#include "engine/audio/sound_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "framework/combat/object_pool.h"

namespace vt {

VT_COMPONENT(ShellCasing, "ShellCasing");

void ShellCasing::InitializeShell() {
    age_ = 0;
    landed = false;
    running_ = true;
    if (!(shellDuration >= 0 && std::isfinite(shellDuration))) {
        logf("ShellCasing '{}': duration of {} s; {} s is used", game_object().name(), shellDuration, kDefaultDuration);
        shellDuration = kDefaultDuration;
    }
    if (!rigidBody) rigidBody = get_component<RigidBody>();
    RigidBody* body = rigidBody.get();
    // Done at launch as well, so the visibility left from the last use does not last until the
    // first update().
    show_beyond_near_plane();

    if (GameObject* shooter = playerObj.get()) {
        // The lists are members reused between launches, so the colliders of an earlier shooter
        // must be cleared out. Every pair is then excluded: 2 shell colliders and 5 shooter
        // colliders make 10 calls.
        own_.clear();
        shooter_.clear();
        game_object().get_components_in_children(own_);
        shooter->get_components_in_children(shooter_);
        PhysicsWorld& world = physics_world();
        for (Collider* a : own_)
            for (Collider* b : shooter_) world.ignore_collision(*a, *b);
    }
    if (!body) return;
    // Adds to the present velocity instead of replacing it, which keeps a push already given by
    // the weapon.
    if (RigidBody* carrier = playerRigidbody.get()) body->set_velocity(body->velocity() + carrier->velocity());
    // A setting of 0.25 gives an impulse between 0.25 and 0.375, so shells from one weapon spin
    // differently.
    body->add_relative_torque(Vec3(0.f, random::range(shellRotateSide, shellRotateSide * 1.5f), 0.f),
                              ForceMode::impulse);
    body->add_relative_torque(Vec3(random::range(shellRotateUp, shellRotateUp * 1.5f), 0.f, 0.f), ForceMode::impulse);
}

void ShellCasing::on_collision_enter(const Collision&) {
    if (landed || !running_) return;
    // Set before the sound checks, so a shell without sounds also counts as landed.
    landed = true;
    if (shellSounds.empty()) return;
    auto* source = get_component<SoundSource>();
    const auto& clip = shellSounds[static_cast<std::size_t>(random::range(0, static_cast<int>(shellSounds.size())))];
    if (source && clip) source->play_one_shot(clip, shellSoundVolume);
}

void ShellCasing::show_beyond_near_plane() {
    Renderer* model = get_component<Renderer>();
    const Camera* cam = Camera::main();
    if (!model || !cam) return;
    const Transform& eye = cam->transform();
    // Signed distance along the view direction, negative behind the eye. With a near plane at 0.1
    // the model shows only beyond 0.14.
    const float ahead = glm::dot(transform().position() - eye.position(), eye.forward());
    const bool show = ahead > cam->near_clip_plane + kNearReach;
    if (model->shown() != show) model->set_shown(show);
}

void ShellCasing::update() {
    if (!running_) return;
    show_beyond_near_plane();
    age_ += time().delta_time();
    if (age_ < shellDuration) return;
    // Cleared before the shell is handed back, so a resting copy neither ages nor sounds.
    running_ = false;
    return_or_hide(game_object());
}

}  // namespace vt
