#pragma once
// A marker of the loading scene that survives scene loads; the gameplay "next mission" operation
// raises its flag on the way back to the loading scene.
#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt::game {

class LoadLevelSelection : public Behaviour {
public:
    bool loadLevel = false;

    void awake() override;

    BOOST_DESCRIBE_CLASS(LoadLevelSelection, (), (loadLevel), (), ())
};

}  // namespace vt::game
