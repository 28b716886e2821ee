#pragma once
// An object the player's gaze can rest on: put on the gaze layer when enabled, it shows its
// ActionObject while IsVisible and hides it otherwise. Each gaze hit sets IsVisible and calls
// Fade, which puts off the clear to 0.8 s (game time) after the latest call: the object stays up
// on every frame the gaze rests on it and disappears 0.8 s after the gaze leaves.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace vt::game {

class DetectorTag : public Behaviour {
public:
    static constexpr int kGazeLayer = 24;
    static constexpr float kFadeSeconds = 0.8f;

    bool IsVisible = false;
    Ref<GameObject> ActionObject;
    int NumberTag = 0;

    void Fade();
    void Deactivate() { IsVisible = false; }

    void on_enable() override;
    void late_update() override;

    BOOST_DESCRIBE_CLASS(DetectorTag, (), (IsVisible, ActionObject, NumberTag, Fade, Deactivate), (), ())
};

}  // namespace vt::game
