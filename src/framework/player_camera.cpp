/*
 * Finds the player's parts once in start, then on each late_update places the view node, eases the
 * camera's rotation to level, adds any shake and moves the field of view. Recovery runs before the
 * shake, so a frame's jolt shows in full and is eased out from the next frame on.
 */
#include "framework/player_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/camera.h"
#include "framework/aim_sights.h"
#include "framework/player_walker.h"
#include "framework/player_avatar.h"

namespace vt {

VT_COMPONENT(PlayerCamera, "PlayerCamera");

void PlayerCamera::start() {
    camera_ = get_component<Camera>();
    if (!cameraAnimator) cameraAnimator = get_component<AnimationController>();
    GameObject* player = playerObj.get();
    if (!player) {
        if (auto* w = game_object().get_component_in_parent<PlayerWalker>()) player = &w->game_object();
        playerObj = player;
    }
    if (player) {
        walker_ = player->get_component<PlayerWalker>();
        sights_ = player->get_component<AimSights>();
    }
    if (!sights_) sights_ = game_object().get_component_in_parent<AimSights>();
    if (!camera_) logf("PlayerCamera on '{}': no Camera on the object; no field of view to change", game_object().name());
    if (!walker_) logf("PlayerCamera on '{}': no PlayerWalker found; the eye stays where it is", game_object().name());
}

void PlayerCamera::CameraTrigger(const std::string& name) {
    if (cameraAnimator) cameraAnimator->set_trigger(name);
}

void PlayerCamera::shake(float strength) {
    // Written as a negated test so that NaN is turned away along with zero and negative strengths.
    if (!(strength > 0.f)) return;
    // Shakes add up only to full strength: 0.7 under way plus 0.5 gives 1.
    shake_ = std::min(1.f, shake_ + std::min(strength, 1.f));
}

void PlayerCamera::late_update() {
    const float dt = engine().time().delta_time();
    Transform& t = transform();

    // The eye: the view node (the camera's parent) rides at the walker's eye height.
    if (walker_) {
        if (Transform* pivot = t.parent()) {
            Vec3 p = pivot->local_position();
            p.y = walker_->midPos;
            pivot->set_local_position(p);
        }
    }
    // The kick lands in the camera's own rotation and is eased back out.
    const float recover = 1.f - std::exp(-kickRecovery * dt);
    t.set_local_rotation(glm::slerp(t.local_rotation(), kIdentity, recover));
    if (shake_ > 0.001f && dt > 0.f) {
        // With shakeDegrees at 2.5 and a shake of 0.5, the turn is up to 1.25 degrees about x and
        // y, and half that about z.
        const float a = shakeDegrees * shake_;
        const Quat jolt = glm::quat(Vec3(random::range(-a, a), random::range(-a, a), random::range(-a, a) * 0.5f) * kDeg2Rad);
        t.set_local_rotation(t.local_rotation() * jolt);
        shake_ *= std::exp(-shakeDecay * dt);
    } else {
        shake_ = 0.f;
    }

    if (camera_ && sights_) {
        float target = sights_->target_fov();
        camera_->field_of_view += (target - camera_->field_of_view) * (1.f - std::exp(-fovSpeed * dt));
    }
}

}  // namespace vt
