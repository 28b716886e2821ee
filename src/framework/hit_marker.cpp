/*
 * Show() only stamps the unscaled time and update() derives the opacity from that stamp's age, so
 * a repeated hit restarts the full display.
 */
#include "framework/hit_marker.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/graphic.h"

namespace vt {

VT_COMPONENT(HitMarker, "HitMarker");

void HitMarker::awake() {
    graphic_ = get_component<Graphic>();
    set_alpha(0.f);
}

void HitMarker::Show() { shown_at_ = engine().time().unscaled_time(); }

bool HitMarker::showing() const { return engine().time().unscaled_time() - shown_at_ < showTime; }

void HitMarker::set_alpha(float a) {
    if (graphic_) graphic_->color.a = a;
}

void HitMarker::update() {
    const float age = engine().time().unscaled_time() - shown_at_;
    if (age >= showTime) return set_alpha(0.f);
    const float left = showTime - age;
    // With the defaults, age 0.25 leaves 0.05 s and gives alpha 0.5. A zero fadeTime skips the
    // division.
    set_alpha(fadeTime > 0.f && left < fadeTime ? left / fadeTime : 1.f);
}

}  // namespace vt
