/*
 * Runs a tutorial in which each step waits for the player's action. Init either settles the scene
 * for a finished tutorial or shows the step at CurrentIndex; ActionComplete then starts the tick
 * tweens, and the end of the fill calls PanelIncrement to show the following step or finish.
 * CurrentIndex picks the entry in the parallel lists, and completed_ blocks further steps once
 * CompleteTraining has run.
 */
#include "game/objectives/new_tutorial_update.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/reflect/component_registration.h"
#include "engine/reflect/context_menu.h"
#include "engine/storage/store.h"
#include "game/objectives/tutorial_steps.h"
#include "game/progress/progress_keys.h"
#include "game/progress/scene_list.h"

namespace vt::game {

VT_COMPONENT(NewTutorialUpdate, "NewTutorialUpdate");
VT_CONTEXT_MENU(NewTutorialUpdate);

void NewTutorialUpdate::awake() { Init(); }

void NewTutorialUpdate::on_destroy() {
    colour_.kill();
    fill_.kill();
}

void NewTutorialUpdate::Init() {
    if (store().has_key(keys::Tutorial)) {
        reset_tutorial_objects(Objects);
        set_tutorial_active(TutorialPanel, false);
        TutorialDone.invoke();
        return;
    }
    show_tutorial_objects(Objects, false);
    set_tutorial_active(TutorialPanel, true);
    NextAction();
}

void NewTutorialUpdate::NextAction() {
    show_tutorial_step(Objects, Arrows, Msgs, DisplayText.get(), CurrentIndex, game_object().name());
}

Image* NewTutorialUpdate::tick_image() const {
    const GameObject* tick = Tick.get();
    return tick ? tick->get_component<Image>() : nullptr;
}

Image* NewTutorialUpdate::tick_fill() const {
    const GameObject* tick = Tick.get();
    // front() needs at least one child, so a childless tick gives nullptr and ActionComplete
    // advances without a wait.
    if (!tick || tick->transform().child_count() == 0) return nullptr;
    return tick->transform().children().front()->game_object().get_component<Image>();
}

void NewTutorialUpdate::ActionComplete() {
    // ticking() looks at the fill alone, which is enough because the fill runs 4 s and the colour
    // 3 s.
    if (completed_ || ticking()) return;
    if (Image* image = tick_image()) colour_ = tweens().color(*image, Color(0.f, 1.f, 0.f, 1.f), kTickColourSeconds);
    if (Image* fill = tick_fill()) {
        fill_ = tweens().fill(*fill, 1.f, kTickFillSeconds);
        fill_.on_complete([this] { PanelIncrement(); });
    } else {
        PanelIncrement();  // no tick to fill: the step ends with the action
    }
}

void NewTutorialUpdate::stop_tick() {
    colour_.kill();
    fill_.kill();
    if (Image* image = tick_image()) image->color = Color(0.f);
    if (Image* fill = tick_fill()) fill->set_fill_amount(0.f);
}

void NewTutorialUpdate::PanelIncrement() {
    if (completed_) return;
    stop_tick();
    // Must come before the index moves, while CurrentIndex still names the step being left.
    reset_tutorial_object(tutorial_object(Objects, CurrentIndex), true);
    CurrentIndex = next_tutorial_step(CurrentIndex);
    // Arrows sets the number of steps: with 5 arrows, leaving step 4 gives 5, which is not below
    // 5, so training completes.
    if (CurrentIndex < static_cast<int>(Arrows.size())) NextAction();
    else CompleteTraining();
}

void NewTutorialUpdate::CompleteTraining() {
    completed_ = true;
    // Skip can arrive while the tick is filling; killing the fill here keeps it from running on
    // past the end.
    stop_tick();
    set_tutorial_active(Complete, true);
    set_tutorial_active(TutorialPanel, false);
    show_tutorial_objects(Objects, true);
    reset_tutorial_objects(Objects);
    Store& s = store();
    Store::Batch batch(s);
    s.set_string(keys::Tutorial, keys::Done);
    s.set_string(keys::TutorialDone, keys::Done);
    static_cast<void>(batch.commit());  // a failure is logged by the store
}

void NewTutorialUpdate::Skip() {
    CompleteTraining();
    engine().load_scene(scenes::Loading);
}

}  // namespace vt::game
