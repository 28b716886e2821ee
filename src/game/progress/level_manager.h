#pragma once
// Switches on the content of the chosen campaign level in a campaign map. Each map holds the
// content groups of the levels played in it; which group belongs to which level in which map is
// fixed:
//
//   "CurrentLevel"  map (build index)  group
//        2                3            Levels[0]
//        3                4            Levels[0]
//        4                4            Levels[1]
//        5                2            Levels[2]
//        6                2            Levels[1]
//
// Any other level, or a level in another map, switches on nothing (level 1 plays the map's base
// content).
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt::game {

class LevelManager : public Behaviour {
public:
    std::vector<Ref<GameObject>> Levels;

    void awake() override;

    BOOST_DESCRIBE_CLASS(LevelManager, (), (Levels), (), ())
};

}  // namespace vt::game
