#pragma once
// Four offsets that animations drive (the animation system writes them like any field): camera
// position and angles, weapon position and angles. The weapon reads `weapAngleAnim.z` for its roll.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vt {

class CamAndWeapAnims : public Behaviour {
public:
    Vec3 camPosAnim{0.f};
    Vec3 camAngleAnim{0.f};
    Vec3 weapPosAnim{0.f};
    Vec3 weapAngleAnim{0.f};

    BOOST_DESCRIBE_CLASS(CamAndWeapAnims, (), (camPosAnim, camAngleAnim, weapPosAnim, weapAngleAnim), (), ())
};

}  // namespace vt
