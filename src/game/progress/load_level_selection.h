#pragma once
// A marker of the loading scene that survives scene loads; the gameplay "next mission" operation
// raises its flag on the way back to the loading scene. Only the first copy created lives on:
// the copies that later visits to the loading scene create remove themselves, so there is one
// marker (and one flag) however often the scene is entered.
#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt::game {

class LoadLevelSelection : public Behaviour {
public:
    bool loadLevel = false;

    // The surviving copy; when none is recorded, the first one found in the loaded scenes, which
    // is then recorded and kept through scene loads. nullptr when there is none.
    static LoadLevelSelection* Instance();

    void awake() override;

    BOOST_DESCRIBE_CLASS(LoadLevelSelection, (), (loadLevel), (), ())
};

}  // namespace vt::game
