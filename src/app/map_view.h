#pragma once
// A still view of a scene for a picture of it (`--view`): every frame after the scene's own
// updates, a camera of its own stands at `eye` looking at `target`, the scene's cameras are off
// and its user interface is not drawn, so that the frame shows the map alone.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vt::app {

class MapView : public Behaviour {
public:
    Vec3 eye{0.f, 50.f, -50.f};
    Vec3 target{0.f};
    float field_of_view = 50.f;

    void late_update() override;
};

}  // namespace vt::app
