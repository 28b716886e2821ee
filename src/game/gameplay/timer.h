#pragma once
// A countdown of game time: while more than one second is left, each frame takes its step off
// and shows the whole seconds left; once one second or less is left, it fires OnComplete, once.
// The step that takes the time below 1 shows 0, and the event fires on the next frame.
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/scene_event.h"
#include "engine/ui/text.h"

namespace vt::game {

class Timer : public Behaviour {
public:
    float TimeLeft = 60.f;
    bool Done = false;
    SceneEvent OnComplete;
    Ref<Text> DisplayTime;

    void update() override;

    BOOST_DESCRIBE_CLASS(Timer, (), (TimeLeft, Done, OnComplete, DisplayTime), (), ())

private:
    std::string shown_;  // the display's text, reused every frame
};

}  // namespace vt::game
