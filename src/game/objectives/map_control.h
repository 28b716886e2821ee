#pragma once
// The overhead map's camera: dragging moves it in its own axes (by the pointer's movement ×
// panSpeed; the default -1 keeps the map under the finger), the mouse wheel or a pinch zooms it
// by 0.5 of orthographic size a frame between minZoom and maxZoom (a step may end up to 0.5 past a
// bound, never further, and never down to a size of 0). Pointer axes come from the touch-input kit.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"

namespace vt::game {

class MapControl : public Behaviour {
public:
    static constexpr float kZoomStep = 0.5f;

    float maxZoom = 0.f;
    float minZoom = 0.f;
    float panSpeed = -1.f;
    Ref<Camera> _camera;

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(MapControl, (), (maxZoom, minZoom, panSpeed, _camera), (), ())
};

}  // namespace vt::game
