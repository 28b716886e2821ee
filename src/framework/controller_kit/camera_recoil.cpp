#include "framework/controller_kit/camera_recoil.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(CameraRecoil, "CameraRecoil");

void CameraRecoil::dorecoil(float amount) {
    if (!std::isfinite(amount)) {
        logf("CameraRecoil: kick of {} refused", amount);
        return;
    }
    kick = std::clamp(kick + amount, -maxKick, maxKick);
}

void CameraRecoil::late_update() {
    const float dt = time().delta_time();
    kick -= kick * std::clamp(dt * kickReturn, 0.f, 1.f);
    Transform& t = transform();
    // The camera's own rotation is what it was given this frame, or, when nothing turned it since
    // the last kick was laid on, the rotation from before that kick.
    if (t.local_rotation() != written_) base_ = t.local_rotation();
    written_ = base_ * euler(-kick, 0.f, 0.f);
    t.set_local_rotation(written_);
}

}  // namespace vt
