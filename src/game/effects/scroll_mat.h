#pragma once
// Scrolls the shared material of the UI image on its object: after every frame the texture offset
// becomes (value, 0), then value grows by Speed. The step is per frame, not per second, and every
// image sharing the material scrolls with it.
#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt::game {

class ScrollMat : public Behaviour {
public:
    float Speed = 0.f;
    float value = 0.f;

    void late_update() override;

    BOOST_DESCRIBE_CLASS(ScrollMat, (), (Speed, value), (), ())
};

}  // namespace vt::game
