#pragma once
// The light the player's gun carries at night: a spot on the player's view, a little right of and
// below the eye where the gun is held, lighting what the gun points at. It comes on by itself
// when the scene is lit as a night (the industrial yard's "night" look, any zombie night) and
// stays off by day, in the snow and where the scene has no weather. It is on at every quality:
// it is the nearest light, so at low quality it takes one of the two lights drawn (the nearest
// lamp keeps the other); a muzzle flash's light still comes and goes over it.
#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt::game {

class WeaponNightLight : public Behaviour {
public:
    void start() override;

    BOOST_DESCRIBE_CLASS(WeaponNightLight, (), (), (), ())
};

}  // namespace vt::game
