#pragma once
// Quits the application while the escape key is held down.
#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt::game {

class ExitDemo : public Behaviour {
public:
    void awake() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(ExitDemo, (), (), (), ())
};

}  // namespace vt::game
