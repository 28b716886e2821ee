#pragma once
// A tracer's streak: a stretched mesh that flies along its forward at `speed` while its pool
// entry's lifetime runs. Its length is set when it is fired (ImpactEffects::BulletTracers); the
// mesh is one unit long along z, centred, and is scaled to the length.
#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt {

class BulletTracer : public Behaviour {
public:
    float speed = 250;
    float width = 0.03f;
    float length = 2;

    // Starts a streak of this length at the object's pose.
    void Fire(float streakLength);

    void update() override;

    BOOST_DESCRIBE_CLASS(BulletTracer, (), (speed, width, length, Fire), (), ())
};

}  // namespace vt
