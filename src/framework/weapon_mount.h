#pragma once
// Where the weapon hangs in view: animation offset targets the weapon adds to its gun angles
// (`animOffsetTarget.y`) and its roll (`.z`), and the dead-zone zooming state.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vt {

class WeaponMount : public Behaviour {
public:
    Vec3 animOffsetTarget{0.f};
    bool deadzoneZooming = false;

    BOOST_DESCRIBE_CLASS(WeaponMount, (), (animOffsetTarget, deadzoneZooming), (), ())
};

}  // namespace vt
