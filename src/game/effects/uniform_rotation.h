#pragma once
// Holds its object at one fixed world rotation, about 193.9 degrees of yaw, whatever its parent does.
#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt::game {

class UniformRotation : public Behaviour {
public:
    void update() override;

    BOOST_DESCRIBE_CLASS(UniformRotation, (), (), (), ())
};

}  // namespace vt::game
