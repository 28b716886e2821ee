#include "framework/hit_marker.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/graphic.h"

namespace vt {

VT_COMPONENT(HitMarker, "HitMarker");

void HitMarker::awake() {
    graphic_ = get_component<Graphic>();
    if (graphic_) graphic_->color.a = 0.f;
}

void HitMarker::show(bool kill) {
    // A kill keeps its red until the kill's span is over, even if a plain hit follows at once.
    if (!(kill_ && showing() && !kill)) kill_ = kill;
    shown_at_ = engine().time().unscaled_time();
}

bool HitMarker::showing() const { return engine().time().unscaled_time() - shown_at_ < span(); }

void HitMarker::update() {
    if (!graphic_) return;
    const float age = engine().time().unscaled_time() - shown_at_;
    const float total = span();
    if (age >= total) {
        graphic_->color.a = 0.f;
        transform().set_local_scale(Vec3(1.f));
        return;
    }
    const float left = total - age;
    const Color base = kill_ ? killColor : hitColor;
    graphic_->color = base;
    graphic_->color.a = base.a * (fadeTime > 0.f && left < fadeTime ? left / fadeTime : 1.f);
    // The flash: 1.4 times the size at the hit, back to 1 after flashTime.
    const float flash = flashTime > 0.f && age < flashTime ? 1.f - age / flashTime : 0.f;
    transform().set_local_scale(Vec3(1.f + 0.4f * flash, 1.f + 0.4f * flash, 1.f));
}

}  // namespace vt
