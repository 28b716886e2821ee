/*
 * Measures the distance each late update, formats it into a reused string and hands it to a label
 * built on demand under the marker's icon. Disabling this component or the marker only hides the
 * label, so it can be shown again without rebuilding.
 */
#include "framework/markers/marker_distance.h"

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/number_text.h"
#include "engine/ui/rect_layout.h"
#include "framework/markers/marker_viewer.h"
#include "framework/markers/target_marker.h"

namespace vt {

VT_COMPONENT(MarkerDistance, "MarkerDistance");

namespace {
constexpr std::size_t kLabelRoom = 24;  // bytes: any int and a short suffix without reallocating
}

void MarkerDistance::on_enable() {
    text_.reserve(kLabelRoom + suffix.size());
    // Runs a full pass at once, so a label shown again does not start with old text.
    late_update();
}

void MarkerDistance::on_disable() { show_label(false); }

void MarkerDistance::build_label() {
    const TargetMarker* marker = get_component<TargetMarker>();
    RectLayout* icon = marker ? marker->icon() : nullptr;
    // The icon may not exist yet; label_ then stays empty and late_update() tries again next
    // frame.
    if (!icon) return;
    GameObject& o = engine().create_object("distance", &icon->transform());
    RectLayout& layout = ensure_rect_layout(o);
    layout.set_size(Vec2(160.f, static_cast<float>(fontSize) * 1.5f));
    layout.set_anchored_position(labelOffset);
    label_ = o.add_component<Text>();
    label_->font_size = fontSize;
    label_->alignment = TextAlignment::middle_center;
    label_->raycast_target = false;
    label_->color = Color(1.f);
    label_->reserve(kLabelRoom + suffix.size());
}

void MarkerDistance::show_label(bool shown) {
    // Switches the object only on a real change, as this is called every frame.
    if (Text* label = label_.get(); label && label->game_object().active_self() != shown)
        label->game_object().set_active(shown);
}

void MarkerDistance::late_update() {
    const TargetMarker* marker = get_component<TargetMarker>();
    if (!marker || !marker->is_active_and_enabled()) {
        show_label(false);
        return;
    }
    if (!label_) build_label();
    // Measured here rather than read from the marker, whose own step may come later this frame.
    const float d = glm::distance(MarkerViewer::distance_origin(), marker->target_point());
    constexpr int kMost = std::numeric_limits<int>::max();
    // The negated test also sends NaN to 0. Converting a float beyond int's range is undefined, so
    // larger values are capped first; 37.9 gives 37.
    metres_ = !(d >= 0.f) ? 0 : d < static_cast<float>(kMost) ? static_cast<int>(d) : kMost;
    text_.clear();
    append_number_text(text_, metres_);
    text_ += suffix;
    if (Text* label = label_.get()) {
        // Most frames show the same whole metre, and the text is then left alone.
        if (label->text() != text_) label->set_text(text_);
        show_label(true);
    }
}

}  // namespace vt
