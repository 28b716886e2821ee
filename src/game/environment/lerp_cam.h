#pragma once
// Eases a camera towards a target transform every frame: each frame covers the fraction
// Speed x (scaled frame time), clamped to 0..1, of the remaining distance and of the remaining
// turn, so the camera converges without a fixed arrival time and stops at time scale 0. Nothing
// happens while Lerp is off or without a target. LerpCameraOnStart behaves the same; scenes use
// the two names for the bullet camera and for cameras that ease in when a scene starts.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace vt::game {

class LerpCam : public Behaviour {
public:
    Ref<Transform> Target;
    float Speed = 1.f;
    bool Lerp = true;

    void update() override;

    BOOST_DESCRIBE_CLASS(LerpCam, (), (Target, Speed, Lerp), (), ())
};

class LerpCameraOnStart : public LerpCam {
public:
    BOOST_DESCRIBE_CLASS(LerpCameraOnStart, (LerpCam), (), (), ())
};

}  // namespace vt::game
