/*
 * Drives the Light on the same object through a fade that restarts at every enable, with the age
 * counted in delta time and the light's own on state deciding whether an update does anything.
 */
#include "framework/combat/blast_light.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/light.h"

namespace vt {

VT_COMPONENT(BlastLight, "BlastLight");

void BlastLight::on_enable() {
    light_ = get_component<Light>();
    age_ = 0.f;
    if (light_) {
        light_->intensity = peak;
        light_->set_on(true);
    }
}

void BlastLight::update() {
    if (!light_ || !light_->on()) return;
    age_ += engine().time().delta_time();
    if (!(fadeTime > 0.f) || age_ >= fadeTime) {
        light_->set_on(false);
        return;
    }
    // Squaring makes the light drop quickly first and tail off gently: halfway through the fade, a
    // peak of 6 gives 6 * 0.5 * 0.5 = 1.5.
    const float left = 1.f - age_ / fadeTime;
    light_->intensity = peak * left * left;
}

}  // namespace vt
