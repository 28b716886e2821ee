/*
 * Reads the yaw back from the body's rotation each frame, changes it by pointer or ladder, and
 * writes it with no pitch or roll. Pitch lives in its own field, goes to the view alone and
 * follows the pointer even while climbing.
 */
#include "framework/controller_kit/body_rotator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(BodyRotator, "BodyRotator");

namespace {
constexpr float kMinFacing = 0.00001f;

// The signed turn in -180..180 that brings yaw `from` onto `to`.
float turn_between(float from, float to) {
    // From 350 to 10 the difference is -340, which becomes a turn of +20.
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}
}  // namespace

void BodyRotator::update() {
    const float dt = time().delta_time();
    const InputSystem& in = input();
    Transform& body = transform();
    float yaw = to_euler(body.rotation()).y;
    if (climbing) {
        const Vec3 flat{ladderFacing.x, 0.f, ladderFacing.z};
        if (glm::length(flat) > kMinFacing) {
            const float wanted = glm::degrees(std::atan2(flat.x, flat.z));
            const float d = turn_between(yaw, wanted);
            const float step = climbTurnSpeed * dt;
            // At 180 degrees per second and a dt of 0.02 the step is 3.6; a smaller remainder is
            // turned exactly, without overshoot.
            yaw += std::clamp(d, -step, step);
        }
    } else {
        yaw += in.axis_raw("Mouse X") * sensitivity;
    }
    body.set_rotation(euler(0.f, yaw, 0.f));

    pitch = std::clamp(pitch - in.axis_raw("Mouse Y") * sensitivity, minPitch, maxPitch);
    if (Transform* v = view.get()) v->set_local_rotation(euler(pitch, 0.f, 0.f));
}

}  // namespace vt
