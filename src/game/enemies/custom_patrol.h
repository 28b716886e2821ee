#pragma once
// Walks the navigation agent on its object round a loop of points, in order. On its first frame
// it switches the agent's braking off and heads for points[destPoint]; every frame, once the agent
// has its path and is less than 0.5 units from the point (exactly 0.5 is not there yet), it heads
// for the next one, wrapping after the last. With no points the agent is left alone; a destPoint
// outside the list (scene data) starts again at 0.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace vt {
class NavAgent;
}

namespace vt::game {

class CustomPatrol : public Behaviour {
public:
    static constexpr float kArrivalDistance = 0.5f;

    std::vector<Ref<Transform>> points;
    int destPoint = 0;
    Ref<NavAgent> agent;

    void GotoNextPoint();

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(CustomPatrol, (), (points, destPoint, agent, GotoNextPoint), (), ())
};

}  // namespace vt::game
