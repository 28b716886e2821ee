#pragma once
// A member of a squad. While idle it keeps its place in the formation (`formationOffset` from its
// captain, in the captain's frame: x right, z forward); alerted, it fights on its own. When it is
// alerted it alerts its captain's whole squad. Without a captain it acts alone.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace vt {

class SquadCaptain;

class SquadFollower : public Component {
public:
    Ref<SquadCaptain> captain;
    glm::vec3 formationOffset{1.5f, 0.0f, -1.5f};

    // Its place in the formation now; false without a living, idle captain.
    bool formation_point(Vec3& out) const;

    BOOST_DESCRIBE_CLASS(SquadFollower, (), (captain, formationOffset), (), ())
};

}  // namespace vt
