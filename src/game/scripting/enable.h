#pragma once
// Holds a reference to the upper bar and whether it should be on, for the designer's notes; it
// does nothing when enabled or disabled.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace vt::game::ZU {

class Enable : public Behaviour {
public:
    Ref<GameObject> UpperBar;
    bool UpperOn = false;

    BOOST_DESCRIBE_CLASS(Enable, (), (UpperBar, UpperOn), (), ())
};

}  // namespace vt::game::ZU
