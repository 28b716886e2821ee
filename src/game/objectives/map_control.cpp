/*
 * Pans and zooms a map camera from pointer input each frame. Panning needs a held pointer; zooming
 * needs only the camera that start() looked up.
 */
#include "game/objectives/map_control.h"

#include "engine/core/transform.h"
#include "engine/reflect/component_registration.h"
#include "framework/touch_input.h"

namespace vt::game {

VT_COMPONENT(MapControl, "MapControl");

void MapControl::start() { _camera = get_component<Camera>(); }

void MapControl::update() {
    if (TouchInput::pointer_held()) {
        const float dx = TouchInput::axis(TouchInput::kAxisX) * panSpeed;
        const float dy = TouchInput::axis(TouchInput::kAxisY) * panSpeed;
        // Rotating the offset turns screen movement into the object's own axes, so dragging also
        // works when it is tilted; z stays 0, so it never moves along its depth axis.
        Transform& t = transform();
        t.set_position(t.position() + t.rotation() * Vec3(dx, dy, 0.f));
    }
    Camera* camera = _camera.get();
    if (!camera) return;
    const float zoom = TouchInput::axis(TouchInput::kAxisZoom);
    // A size of 0 or less would flatten the view to nothing, whatever minZoom says.
    const bool room_in = camera->orthographic_size > minZoom && camera->orthographic_size - kZoomStep > 0.f;
    // With minZoom 5, a size of 5.25 steps to 4.75 and then stops.
    if (zoom > 0.f && room_in) camera->orthographic_size -= kZoomStep;
    else if (zoom < 0.f && camera->orthographic_size < maxZoom) camera->orthographic_size += kZoomStep;
}

}  // namespace vt::game
