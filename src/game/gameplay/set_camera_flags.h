#pragma once
// Makes a secondary camera (the action camera) show only the gameplay manager's action-camera
// layers and clear to the weather's fog colour (snow or zombie night) or with the sky (forest),
// on its first frame. The quality level is not consulted: at low quality the action camera still
// takes the fog colour.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"

namespace vt::game {

class SetCameraFlags : public Behaviour {
public:
    Ref<Camera> MainRenderCamera;

    void start() override;

    BOOST_DESCRIBE_CLASS(SetCameraFlags, (), (MainRenderCamera), (), ())
};

}  // namespace vt::game
