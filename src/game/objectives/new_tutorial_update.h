#pragma once
// The tutorial stepped by the player doing what each step shows. Created with "Tutorial" in the
// store, it leaves the step objects shown and still, hides its panel and raises TutorialDone;
// otherwise it starts at CurrentIndex. ActionComplete (called by the control the step teaches)
// fills the tick: its colour to green over 3 s and its first child's fill to full over 4 s, and
// then the next step starts, or, after the last step (the length of Arrows), the tutorial
// completes: Complete shown, panel hidden, objects shown and still, "Tutorial" and "TutorialDone"
// written. Skip completes it at once and leaves for the loading scene.
//
// A tick that is filling takes no second ActionComplete (one action advances one step), and
// completing stops it, so no step comes after the end.
#include <cstdint>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/reflect/scene_event.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/reflect/context_menu.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game {

class NewTutorialUpdate : public ZU::ZU_Behaviour {
public:
    static constexpr ContextMenuEntry kContextMenu[] = {{"Step++", "PanelIncrement"}};
    static constexpr float kTickColourSeconds = 3.f;
    static constexpr float kTickFillSeconds = 4.f;

    std::vector<Ref<GameObject>> Objects;
    std::vector<Ref<GameObject>> Arrows;
    Ref<GameObject> TutorialPanel;
    std::vector<std::string> Msgs;
    Ref<Text> DisplayText;
    std::int32_t CurrentIndex = 0;
    Ref<GameObject> Tick;
    Ref<GameObject> Complete;
    SceneEvent TutorialDone;

    void Init();
    void NextAction();
    void ActionComplete();
    void PanelIncrement();  // the tick's completion; "Step++" in the editor's context menu
    void CompleteTraining();
    void Skip();

    // Whether a tick is filling (the 4 s between an action and the next step).
    bool ticking() const { return fill_.active(); }
    bool completed() const { return completed_; }

    void awake() override;
    void on_destroy() override;  // a filling tick's completion must not outlive the sequencer

    BOOST_DESCRIBE_CLASS(NewTutorialUpdate, (ZU::ZU_Behaviour),
                         (Objects, Arrows, TutorialPanel, Msgs, DisplayText, CurrentIndex, Tick, Complete, TutorialDone,
                          Init, NextAction, ActionComplete, PanelIncrement, CompleteTraining, Skip),
                         (), ())

private:
    Image* tick_image() const;
    Image* tick_fill() const;  // the image of the tick's first child
    void stop_tick();

    Tween colour_, fill_;
    bool completed_ = false;
};

}  // namespace vt::game
