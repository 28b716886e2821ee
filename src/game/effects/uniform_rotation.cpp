#include "game/effects/uniform_rotation.h"

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(UniformRotation, "UniformRotation");

namespace {
// x 0, y 0.9926259, z 0, w -0.1212189 (glm's order: w first).
const Quat kUniformRotation{-0.1212189f, 0.f, 0.9926259f, 0.f};
}  // namespace

void UniformRotation::update() { transform().set_rotation(kUniformRotation); }

}  // namespace vt::game
