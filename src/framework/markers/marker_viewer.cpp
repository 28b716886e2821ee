/*
 * Answers which camera, layer, distance origin, padding and scale the markers use, from a shared
 * list of the enabled viewers. The static functions ask active() for the last live entry at every
 * call, so a viewer switched on or off counts from the next question. on_enable() appends to the
 * list and on_disable() removes from it, while active() itself drops destroyed entries from the
 * end.
 */
#include "framework/markers/marker_viewer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(MarkerViewer, "MarkerViewer");

namespace {
// Enabled viewers in the order they were enabled; a destroyed one reads as absent.
std::vector<Ref<MarkerViewer>>& enabled_viewers() {
    static std::vector<Ref<MarkerViewer>> list;
    return list;
}
}  // namespace

MarkerViewer* MarkerViewer::active() {
    auto& list = enabled_viewers();
    while (!list.empty() && !list.back()) list.pop_back();
    return list.empty() ? nullptr : list.back().get();
}

void MarkerViewer::on_enable() { enabled_viewers().emplace_back(this); }

void MarkerViewer::on_disable() {
    auto& list = enabled_viewers();
    // Taking the viewer out completely means that enabling it again puts it last, which makes it
    // the active one.
    std::erase_if(list, [this](const Ref<MarkerViewer>& v) { return !v || v.get() == this; });
}

void MarkerViewer::awake() {
    if (!markerLayer) markerLayer = &ensure_marker_layer();
}

Camera* MarkerViewer::own_camera() const {
    if (Camera* c = viewCamera.get()) return c;
    if (Camera* c = get_component<Camera>()) return c;
    return Camera::main();
}

float MarkerViewer::scale_at(float distance) const {
    const float floor = std::clamp(minimumMarkerScale, 0.f, 1.f);
    // Written as negations so that a NaN distance also gives full size; the second test keeps a
    // zero or negative range out of the division. With the defaults, 20 m gives 15 / 20 = 0.75,
    // and 60 m gives 0.25, raised to the floor of 0.5.
    if (!(distance > fullScaleDistance) || !(fullScaleDistance > 0.f)) return 1.f;
    return std::max(floor, fullScaleDistance / distance);
}

Camera* MarkerViewer::camera_for_markers() {
    if (const MarkerViewer* v = active()) return v->own_camera();
    return Camera::main();
}

Canvas* MarkerViewer::layer_for_markers() {
    if (MarkerViewer* v = active(); v && v->markerLayer) return v->markerLayer.get();
    return &ensure_marker_layer();
}

Vec3 MarkerViewer::distance_origin() {
    const MarkerViewer* v = active();
    if (v && v->distanceFrom) return v->distanceFrom->position();
    if (const Camera* c = camera_for_markers()) return c->transform().position();
    return Vec3(0.f);
}

float MarkerViewer::edge_padding_for_markers() {
    if (const MarkerViewer* v = active()) return v->edgePadding;
    return kDefaultEdgePadding;
}

float MarkerViewer::scale_for_markers(float distance) {
    if (const MarkerViewer* v = active()) return v->scale_at(distance);
    return 1.f;
}

Canvas& ensure_marker_layer() {
    GameObject* layer = engine().find(MarkerViewer::kLayerName, true);
    if (!layer) layer = &engine().create_object(std::string(MarkerViewer::kLayerName));
    if (Canvas* c = layer->get_component<Canvas>()) return *c;
    Canvas* c = layer->add_component<Canvas>();
    // Set only on a canvas added here; one that was already on the object keeps its own order.
    c->sorting_order = MarkerViewer::kLayerSortingOrder;
    return *c;
}

}  // namespace vt
