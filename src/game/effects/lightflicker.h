#pragma once
// Flickers the light on its object: every frame its intensity is min + noise x (max - min), with
// two-dimensional Perlin noise at (randomintensity, game time) taken from about -1..1 into 0..1,
// so the light wanders around the middle of its range; randomintensity is drawn in 0..6 on the
// first frame.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/light.h"

namespace vt::game {

class Lightflicker : public Behaviour {
public:
    float minFlickerIntensity = 0.5f;
    float maxFlickerIntensity = 2.5f;
    Ref<Light> mylight;
    float randomintensity = 0.f;

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(Lightflicker, (), (minFlickerIntensity, maxFlickerIntensity, mylight, randomintensity), (),
                         ())
};

}  // namespace vt::game
