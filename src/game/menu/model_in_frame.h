#pragma once
// Keeps a 3D model shown over the user interface inside a frame of it: every frame the object is
// placed at `Depth` in front of `ViewCamera`, under the middle of `Frame`, and scaled so that a
// content of `ContentSize` world units (its size at scale 1) fills the frame's width or height,
// whichever comes first. The model then sits in its panel on every screen shape, however the
// canvas scales, and never reaches the controls beside the frame.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace vt {
class Camera;
class RectLayout;
}  // namespace vt

namespace vt::game {

class ModelInFrame : public Behaviour {
public:
    Ref<RectLayout> Frame;
    Ref<Camera> ViewCamera;  // the scene's main camera when empty
    float Depth = 4.f;
    Vec2 ContentSize{1.f, 1.f};

    void late_update() override;

    BOOST_DESCRIBE_CLASS(ModelInFrame, (), (Frame, ViewCamera, Depth, ContentSize), (), ())
};

}  // namespace vt::game
