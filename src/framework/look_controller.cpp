/*
 * Keeps the aimed view (yaw, pitch) apart from the recoil offsets and combines them only when the
 * rotations are written. update() takes the input, decays the recoil and then calls apply(), so
 * the view settles back on the aim as the recoil fades.
 */
#include "framework/look_controller.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "framework/input_state.h"

namespace vt {

VT_COMPONENT(LookController, "LookController");

namespace {
constexpr float kMinSensitivity = 0.1f;
constexpr float kMaxSensitivity = 10.f;
constexpr float kRecoilRest = 0.01f;  // degrees below which an offset counts as recovered
}  // namespace

void LookController::ReloadSensitivity() {
    float s = store().get_float(kLookSensitivityKey, 1.f);
    // NaN fails every comparison, so the clamp cannot be relied on to catch it.
    if (!std::isfinite(s)) s = 1.f;
    sensitivity = clamp(s, kMinSensitivity, kMaxSensitivity);
}

void LookController::start() {
    if (!input) input = get_component<InputState>();
    if (!pitchNode) logf("LookController on '{}': no pitch node; the view only turns", game_object().name());
    ReloadSensitivity();
    // The player faces where it was placed.
    yaw = delta_angle(0.f, transform().local_euler_angles().y);
    apply();
}

// The sum is clamped, not the stored pitch: pitch 78 with recoil 5 shows 80, and the aim stays at
// 78.
float LookController::view_pitch() const { return clamp(pitch + recoilY, -kPitchLimit, kPitchLimit); }

void LookController::SetLook(float yaw_degrees, float pitch_degrees) {
    if (!std::isfinite(yaw_degrees) || !std::isfinite(pitch_degrees)) {
        logf("LookController: refused a non-finite view ({}, {})", yaw_degrees, pitch_degrees);
        return;
    }
    yaw = yaw_degrees;
    pitch = clamp(pitch_degrees, -kPitchLimit, kPitchLimit);
    // Leftover recoil would turn the view away from the requested angles.
    recoilX = recoilY = 0;
    apply();
}

void LookController::apply() {
    transform().set_local_rotation(glm::angleAxis(view_yaw() * kDeg2Rad, kVecUp));
    // A positive rotation about +x looks down.
    if (pitchNode) pitchNode->transform().set_local_rotation(glm::angleAxis(-view_pitch() * kDeg2Rad, kVecRight));
}

void LookController::update() {
    const float dt = engine().time().delta_time();
    if (InputState* in = input.get()) {
        if (std::isfinite(in->lookX) && std::isfinite(in->lookY)) {
            // The look amounts are already degrees for this frame, so dt is not applied. fmod
            // keeps yaw small and keeps its sign: 355 + 10 becomes 5, and -355 - 10 becomes -5.
            yaw = std::fmod(yaw + in->lookX * sensitivity, 360.f);
            pitch = clamp(pitch + in->lookY * sensitivity, -kPitchLimit, kPitchLimit);
        }
    }
    if (!std::isfinite(recoilX)) recoilX = 0;
    if (!std::isfinite(recoilY)) recoilY = 0;
    // Decay by elapsed time: at rate 8 a 0.1 s frame keeps about 45%, so 5 degrees become about
    // 2.2.
    const float keep = std::exp(-recoilRecovery * dt);
    recoilX *= keep;
    recoilY *= keep;
    // Exponential decay does not reach zero by itself in reasonable time, so small rests are cut
    // off.
    if (std::fabs(recoilX) < kRecoilRest) recoilX = 0;
    if (std::fabs(recoilY) < kRecoilRest) recoilY = 0;
    apply();
}

}  // namespace vt
