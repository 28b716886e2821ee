#pragma once
// Turns the stand-alone walker with the pointer: "Mouse X" yaws its own object, "Mouse Y"
// pitches `view` (the camera), clamped to minPitch..maxPitch. While `climbing` is set the yaw
// follows no input and turns, at climbTurnSpeed degrees per second, until the body faces the
// horizontal part of `ladderFacing` (a zero vector leaves the yaw alone).
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace vt {

class Transform;

class BodyRotator : public Behaviour {
public:
    Ref<Transform> view;
    float sensitivity = 2.f;  // degrees per unit of pointer axis
    float minPitch = -80.f;
    float maxPitch = 80.f;
    float climbTurnSpeed = 180.f;
    bool climbing = false;
    Vec3 ladderFacing{0.f, 0.f, 1.f};
    float pitch = 0.f;

    void update() override;

    BOOST_DESCRIBE_CLASS(BodyRotator, (),
                         (view, sensitivity, minPitch, maxPitch, climbTurnSpeed, climbing, ladderFacing, pitch), (), ())
};

}  // namespace vt
