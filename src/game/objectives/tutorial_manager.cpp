/*
 * Steps a tutorial forward on each PanelIncrement call, with CurrentIndex selecting the object,
 * arrow and message to show. Init starts it unless the store has the Tutorial key, which
 * CompleteTraining writes and CloseMap also checks.
 */
#include "game/objectives/tutorial_manager.h"

#include "engine/reflect/component_registration.h"
#include "engine/reflect/context_menu.h"
#include "engine/storage/store.h"
#include "game/objectives/tutorial_steps.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(TutorialManager, "TutorialManager");
VT_CONTEXT_MENU(TutorialManager);

void TutorialManager::Init() {
    if (store().has_key(keys::Tutorial)) {
        reset_tutorial_objects(Objects);
        return;
    }
    show_tutorial_objects(Objects, false);
    NextAction();
    set_tutorial_active(TutorialPanel, true);
}

void TutorialManager::NextAction() {
    show_tutorial_step(Objects, Arrows, Msgs, DisplayText.get(), CurrentIndex, game_object().name());
    // Tested by equality, so the hiding happens only when that exact step is shown: going from 8
    // to 9 hides the button, while a panel that CloseMap brings back during step 10 is not hidden
    // again by step 11.
    if (CurrentIndex == kNextButtonGoneAt) set_tutorial_active(NextButton, false);
    if (CurrentIndex == kPanelGoneAt) set_tutorial_active(TutorialPanel, false);
}

void TutorialManager::PanelIncrement() {
    // Resets the old step's object while CurrentIndex still points at it.
    reset_tutorial_object(tutorial_object(Objects, CurrentIndex), true);
    CurrentIndex = next_tutorial_step(CurrentIndex);
    NextAction();
}

void TutorialManager::CloseMap() {
    if (store().has_key(keys::Tutorial)) return;
    set_tutorial_active(WayPointOne, true);
    set_tutorial_active(TutorialPanel, true);
    if (MarkerViewer* viewer = Viewer.get()) viewer->minimumMarkerScale = 1.f;
}

void TutorialManager::CompleteTraining() {
    Store& s = store();
    Store::Batch batch(s);
    s.set_string(keys::Tutorial, keys::Done);
    s.set_int(keys::CurrentlyUnlocked, 0);
    static_cast<void>(batch.commit());  // a failure is logged by the store
}

}  // namespace vt::game
