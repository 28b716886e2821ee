/*
 * Writes the tint to the icon image and distance label every late update and paints them white
 * once on disable. Both are looked up on each call, so parts created later are tinted too.
 */
#include "framework/markers/marker_color.h"

#include "engine/reflect/component_registration.h"
#include "framework/markers/marker_distance.h"
#include "framework/markers/target_marker.h"

namespace vt {

VT_COMPONENT(MarkerColor, "MarkerColor");

// Matches what on_disable() leaves painted.
Color MarkerColor::shown_color() const { return is_active_and_enabled() ? color : Color(1.f); }

void MarkerColor::apply(const Color& c) const {
    if (const TargetMarker* marker = get_component<TargetMarker>())
        if (Image* image = marker->icon_image()) image->color = c;
    if (const MarkerDistance* readout = get_component<MarkerDistance>())
        if (Text* label = readout->label()) label->color = c;
}

void MarkerColor::on_disable() { apply(Color(1.f)); }

void MarkerColor::late_update() { apply(color); }

}  // namespace vt
