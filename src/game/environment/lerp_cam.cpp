/*
 * Eases its object towards a target by a fraction of the remaining gap each frame, slowing as it
 * nears.
 */
#include "game/environment/lerp_cam.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(LerpCam, "LerpCam");
VT_COMPONENT(LerpCameraOnStart, "LerpCameraOnStart");

void LerpCam::update() {
    const Transform* target = Target.get();
    if (!Lerp || !target) return;
    // The clamp prevents overshoot: Speed 2 over 0.25 s covers half the gap, and over 1 s lands
    // exactly.
    const float t = std::clamp(Speed * time().delta_time(), 0.f, 1.f);
    Transform& self = transform();
    const Vec3 from = self.position();
    self.set_position_and_rotation(from + (target->position() - from) * t, nlerp(self.rotation(), target->rotation(), t));
}

}  // namespace vt::game
