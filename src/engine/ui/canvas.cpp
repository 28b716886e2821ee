/*
 * Works out how many screen pixels one canvas unit takes and keeps a root canvas stretched over
 * the screen at that scale. refresh() brings the two together: it writes size() into the rectangle
 * and effective_scale() into the Transform, so their product is the screen size in pixels again.
 * Enabling and disabling add the canvas to the event system's list and take it out.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/render_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_layout.h"

namespace vt {

VT_COMPONENT(Canvas, "Canvas");

float Canvas::effective_scale() const {
    const float factor = scale_factor > 0 ? scale_factor : 1.f;
    if (scale_mode == CanvasScaleMode::constant_pixel_size) return factor;
    const Screen& s = render_system().screen();
    if (scale_mode == CanvasScaleMode::constant_physical_size) return factor * s.pixel_density;
    const float rw = reference_resolution.x > 0 ? reference_resolution.x : 1.f;
    const float rh = reference_resolution.y > 0 ? reference_resolution.y : 1.f;
    const float lw = std::log2(static_cast<float>(s.width) / rw);
    const float lh = std::log2(static_cast<float>(s.height) / rh);
    // Blending the logarithms lets opposite ratios cancel out: a 1600x300 screen against 800x600
    // gives lw 1 and lh -1, so an even match yields 2^0 = 1, where averaging 2 and 0.5 would yield
    // 1.25.
    const float fit = std::exp2(lerp(lw, lh, clamp01(match_width_or_height)));
    return minimum_point_scale > 0.f ? std::max(fit, minimum_point_scale * s.pixel_density) : fit;
}

Vec2 Canvas::size() const {
    const Screen& s = render_system().screen();
    return Vec2(static_cast<float>(s.width), static_cast<float>(s.height)) / effective_scale();
}

bool Canvas::is_root() const {
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (p->game_object().get_component<Canvas>()) return false;
    return true;
}

void Canvas::refresh() {
    if (!is_root()) return;
    RectLayout& r = ensure_rect_layout(game_object());
    // Anchors that coincide span nothing, so size_delta alone is the size.
    r.anchor_min = r.anchor_max = Vec2(0.f);
    r.pivot = Vec2(0.5f);
    r.size_delta = size();
    const Screen& s = render_system().screen();
    const Vec3 center(static_cast<float>(s.width) * 0.5f, static_cast<float>(s.height) * 0.5f, 0.f);
    Transform& t = transform();
    if (t.position() != center) t.set_position(center);
    if (t.rotation() != kIdentity) t.set_rotation(kIdentity);
    const Vec3 scale(effective_scale());
    if (t.local_scale() != scale) t.set_local_scale(scale);
    r.layout();
}

void Canvas::awake() {
    // Needed for a nested canvas, where refresh() returns before it reaches the rectangle.
    ensure_rect_layout(game_object());
    refresh();
}

void Canvas::on_enable() { serial_ = event_system().register_canvas(*this); }

void Canvas::on_disable() {
    if (EventSystem* e = find_event_system()) e->unregister_canvas(*this);
}

}  // namespace vt
