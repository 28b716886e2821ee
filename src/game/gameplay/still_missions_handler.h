#pragma once
// Switches on the chosen still mission in a still-mission map: Missions[n - 1] for
// "CurrentStillLevel" n, and the mission counter. In other modes it does nothing. A stored number
// with no mission is logged; the counter is still shown.
#include <cstdint>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt::game {

class StillMissionsHandler : public Behaviour {
public:
    std::vector<Ref<GameObject>> Missions;
    Ref<GameObject> Counter;
    std::int32_t TestLevelOn = 0;

    void GetResultFromStats();

    void awake() override;

    BOOST_DESCRIBE_CLASS(StillMissionsHandler, (), (Missions, Counter, TestLevelOn, GetResultFromStats), (), ())
};

}  // namespace vt::game
