#pragma once
// The tutorial stepped by a Next button. Init (bound to a scene event) starts it at CurrentIndex
// unless the store says the tutorial was done ("Tutorial" present), in which case the step
// objects only have their pulse stopped. Each step shows its message, object and arrow; the Next
// button goes at step 9 and the panel at step 10 (what leads from 9 to 10 is bound in the scene).
// Closing the map while the tutorial runs brings the panel back with the first waypoint and full
// size markers. CompleteTraining writes "Tutorial" and "CurrentlyUnlocked".
#include <cstdint>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "framework/markers/marker_viewer.h"
#include "engine/reflect/context_menu.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game {

class TutorialManager : public ZU::ZU_Behaviour {
public:
    static constexpr ContextMenuEntry kContextMenu[] = {{"Step++", "PanelIncrement"}};
    static constexpr int kNextButtonGoneAt = 9;
    static constexpr int kPanelGoneAt = 10;

    std::vector<Ref<GameObject>> Objects;
    std::vector<Ref<GameObject>> Arrows;
    Ref<GameObject> TutorialPanel;
    Ref<GameObject> NextButton;
    std::vector<std::string> Msgs;
    Ref<Text> DisplayText;
    std::int32_t CurrentIndex = 0;
    Ref<GameObject> StartGame;
    Ref<GameObject> WayPointOne;
    Ref<MarkerViewer> Viewer;

    void Init();
    void NextAction();
    void PanelIncrement();  // the Next button; "Step++" in the editor's context menu
    void CompleteTraining();
    void CloseMap();

    BOOST_DESCRIBE_CLASS(TutorialManager, (ZU::ZU_Behaviour),
                         (Objects, Arrows, TutorialPanel, NextButton, Msgs, DisplayText, CurrentIndex, StartGame,
                          WayPointOne, Viewer, Init, NextAction, PanelIncrement, CompleteTraining, CloseMap),
                         (), ())
};

}  // namespace vt::game
