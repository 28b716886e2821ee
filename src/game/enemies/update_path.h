#pragma once
// A marker that hops between points on a timer: WaitTime seconds (game time) after the scene
// loads, and every WaitTime after that, it moves to the next of its Targets (the one after
// CurrentIndex, wrapping). Agents bound to the marker follow it. CalculateDistances fills
// Distances with the length of each leg, for the editor's drawing.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/context_menu.h"

namespace vt::game {

class UpdatePath : public Behaviour {
public:
    static constexpr ContextMenuEntry kContextMenu[] = {{"Calculate", "CalculateDistances"}};
    std::vector<Ref<Transform>> Targets;
    int CurrentIndex = 0;
    float WaitTime = 0.f;
    std::vector<float> Distances;

    void SetNewPath();
    void CalculateDistances();

    void awake() override;

    BOOST_DESCRIBE_CLASS(UpdatePath, (), (Targets, CurrentIndex, WaitTime, Distances, SetNewPath, CalculateDistances),
                         (), ())
};

}  // namespace vt::game
