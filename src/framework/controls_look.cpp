/*
 * Applies the stored size and opacity to a canvas and the images below it. Refresh() reads both
 * choices and sets the image alphas, while the scale is worked out again in every late_update(),
 * because the room for it depends on the current screen.
 */
#include "framework/controls_look.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/render_system.h"
#include "engine/storage/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace vt {

VT_COMPONENT(ControlsLook, "ControlsLook");

namespace {

float stored(const char* key, float fallback, float low, float high) {
    const float v = store().get_float(key, fallback);
    // NaN is tested first because std::clamp would pass it through.
    return std::isnan(v) ? fallback : std::clamp(v, low, high);
}

void collect_images(Transform& t, std::vector<std::pair<Ref<Image>, float>>& out) {
    if (Image* image = t.game_object().get_component<Image>()) out.emplace_back(image, image->color.a);
    for (int i = 0; i < t.child_count(); ++i) collect_images(*t.child(i), out);
}

}  // namespace

float ControlsLook::stored_size() { return stored(kControlsSizeKey, kDefaultSize, kMinSize, kMaxSize); }
float ControlsLook::stored_opacity() {
    return stored(kControlsOpacityKey, kAuthoredOpacity, kMinOpacity, kMaxOpacity);
}

// Only enlargement is limited. A size of 1.3 on 932x430 points gives about 1.10, the height being
// tighter; on 700x300 it gives 1, not 0.77.
float ControlsLook::fitted_scale(float size, Vec2 points) {
    if (size <= 1.f) return size;
    return std::max(1.f, std::min({size, points.x / kLayoutWidth, points.y / kLayoutHeight}));
}

void ControlsLook::on_enable() { Refresh(); }

void ControlsLook::Refresh() {
    size_ = stored_size();
    opacity_ = stored_opacity();
    // Alphas are recorded once, before the first change; reading them again later would multiply
    // an already scaled value. Images added afterwards are not followed.
    if (!collected_) {
        collect_images(transform(), authored_);
        collected_ = true;
    }
    // At opacity 1 the factor is 2, so an authored alpha of 0.3 becomes 0.6 and 0.8 stops at 1.
    const float factor = opacity_ / kAuthoredOpacity;
    for (auto& [image, alpha] : authored_)
        if (Image* i = image.get()) i->color.a = std::min(alpha * factor, 1.f);
    apply_scale();
}

void ControlsLook::late_update() { apply_scale(); }

void ControlsLook::apply_scale() {
    Canvas* canvas = get_component<Canvas>();
    if (!canvas) return;
    const Screen& s = render_system().screen();
    const float density = s.pixel_density > 0.f ? s.pixel_density : 1.f;
    const float scale = fitted_scale(size_, Vec2(static_cast<float>(s.width), static_cast<float>(s.height)) / density);
    // The canvas is refreshed only when its scale really changes, since this runs every frame.
    if (scale > 0.f && canvas->scale_factor != scale) {
        canvas->scale_factor = scale;
        canvas->refresh();
    }
}

}  // namespace vt
