#pragma once
// The loading scene's splash: shown on the first frame, hidden after DelayForSlash seconds of game
// time. Buttons and events of the loading scene load scenes by index through it.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace vt::game {

class LoadLevel : public Behaviour {
public:
    Ref<GameObject> Splash;
    float DelayForSlash = 0.f;

    void LoadLevelByIndex(int index);

    void start() override;

    BOOST_DESCRIBE_CLASS(LoadLevel, (), (Splash, DelayForSlash, LoadLevelByIndex), (), ())

private:
    Routine hide_splash();
};

}  // namespace vt::game
