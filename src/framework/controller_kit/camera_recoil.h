#pragma once
// A view kick for the camera of the stand-alone walker. dorecoil(amount) tips the view up by
// `amount` degrees more (at most maxKick in all); the kick then settles back at kickReturn per
// second. The kick is laid over whatever rotation the camera was given this frame, after the
// frame's updates. A kick that is not finite is refused with a log line.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vt {

class CameraRecoil : public Behaviour {
public:
    float kickReturn = 6.f;  // share of the kick that settles per second
    float maxKick = 30.f;    // degrees
    float kick = 0.f;        // degrees, current

    void dorecoil(float amount);

    void late_update() override;

    BOOST_DESCRIBE_CLASS(CameraRecoil, (), (kickReturn, maxKick, kick, dorecoil), (), ())

private:
    Quat base_{1.f, 0.f, 0.f, 0.f};     // the camera's rotation without the kick
    Quat written_{1.f, 0.f, 0.f, 0.f};  // the rotation set last frame, kick included
};

}  // namespace vt
