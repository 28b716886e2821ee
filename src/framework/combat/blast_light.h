#pragma once
// A brief flash of light: each time its object becomes active, the Light on the same object
// comes on at `peak` intensity and fades to nothing over `fadeTime` game seconds, then goes off.
// Pooled blasts carry one, so every blast lights what stands around it for a moment.
#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt {

class Light;

class BlastLight : public Behaviour {
public:
    float peak = 6.f;
    float fadeTime = 0.35f;

    void on_enable() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(BlastLight, (), (peak, fadeTime), (), ())

private:
    Light* light_ = nullptr;
    float age_ = 0.f;
};

}  // namespace vt
