// The two tutorial sequencers: the Next-button one with its step 9 and 10 rules and the map's
// close button, and the one stepped by the player's actions with its tick, its end and Skip; both
// with the tutorial already done, and with step lists shorter than their steps.
#include <gtest/gtest.h>

#include <limits>

#include "engine/animation/animation_controller.h"
#include "engine/core/log.h"
#include "engine/storage/store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/markers/marker_viewer.h"
#include "game/objectives/new_tutorial_update.h"
#include "game/objectives/tutorial_manager.h"
#include "game/progress/progress_keys.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// Steps with an object (every other one pulsing), an arrow and a message each.
class TutorialTest : public vt::test::EngineTest {
protected:
    // Index i of both lists matches step i of the component's own lists, so tests can look at a
    // step's object and arrow directly.
    std::vector<GameObject*> objects, arrows;
    GameObject* panel = nullptr;
    Text* display = nullptr;

    // The progress store is shared by the whole process, so each test gets an empty one and leaves
    // an empty one; a Done key left over would make the next tutorial skip its steps.
    void SetUp() override { set_store(Store::open_in_memory()); }
    void TearDown() override { set_store(Store::open_in_memory()); }

    // The last three arguments are the component's own lists, filled in place together with the
    // fixture's. Even steps get an AnimationController and odd ones do not, so both kinds of
    // object are covered. All start at scale 1.3, which makes a reset to 1 visible.
    void make_steps(Engine& e, int n, std::vector<Ref<GameObject>>& objs, std::vector<Ref<GameObject>>& arrs,
                    std::vector<std::string>& msgs) {
        objects.clear();
        arrows.clear();
        panel = &e.create_object("Panel");
        display = e.create_object("Message", &panel->transform()).add_component<Text>();
        for (int i = 0; i < n; ++i) {
            GameObject& o = e.create_object("Control " + std::to_string(i));
            if (i % 2 == 0) o.add_component<AnimationController>();
            o.transform().set_local_scale(Vec3(1.3f));  // caught mid-pulse
            objects.push_back(&o);
            objs.emplace_back(&o);
            arrows.push_back(&e.create_object("Arrow " + std::to_string(i)));
            arrs.emplace_back(arrows.back());
            msgs.push_back("Step " + std::to_string(i));
        }
        panel->set_active(false);
    }
    // True if arrow i is the one active arrow; with -1 no index matches, so it holds only when all
    // arrows are off.
    bool only_arrow(int i) const {
        for (std::size_t a = 0; a < arrows.size(); ++a)
            if (arrows[a]->active_self() != (static_cast<int>(a) == i)) return false;
        return true;
    }
    // False both for a stopped pulse and for an object without a controller, so only even steps
    // can tell that a pulse was stopped.
    bool pulsing(int i) const {
        const auto* pulse = objects[static_cast<std::size_t>(i)]->get_component<AnimationController>();
        return pulse && pulse->enabled();
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
};

// Each test calls Init() after build() to show the first step, and can set fields in between. From
// then on PanelIncrement() moves the index and brings the panel, objects and arrows into line with
// it.
class ButtonTutorialTest : public TutorialTest {
protected:
    TutorialManager* tutorial = nullptr;
    GameObject* next = nullptr;
    GameObject* waypoint = nullptr;
    MarkerViewer* viewer = nullptr;

    // Eleven steps give indexes 0 to 10, enough to reach the rules of steps 9 and 10.
    void build(int steps = 11) {
        load([&, steps](Scene&, Engine& e) {
            GameObject& o = e.create_object("Tutorial");
            tutorial = o.add_component<TutorialManager>();
            make_steps(e, steps, tutorial->Objects, tutorial->Arrows, tutorial->Msgs);
            next = &e.create_object("Next", &panel->transform());
            waypoint = &e.create_object("Waypoint 1");
            waypoint->set_active(false);
            viewer = e.create_object("Viewer").add_component<MarkerViewer>();
            tutorial->TutorialPanel = panel;
            tutorial->NextButton = next;
            tutorial->DisplayText = display;
            tutorial->WayPointOne = waypoint;
            tutorial->Viewer = viewer;
        });
        frames(1);
    }
};

TEST_F(ButtonTutorialTest, NextStepsThroughTheListUntilTheButtonAndThenThePanelGo) {
    build();
    tutorial->Init();
    EXPECT_TRUE(panel->active_self());
    EXPECT_EQ(display->text(), "Step 0");
    EXPECT_TRUE(objects[0]->active_self());
    EXPECT_FALSE(objects[1]->active_self());
    EXPECT_TRUE(pulsing(0));
    EXPECT_TRUE(only_arrow(0));

    tutorial->PanelIncrement();
    // Passing step 0 stops its pulse and resets 1.3 to 1; without the reset an object would stay
    // at the size the pulse had reached.
    EXPECT_FALSE(pulsing(0));
    EXPECT_EQ(objects[0]->transform().local_scale(), Vec3(1.f));
    EXPECT_EQ(objects[1]->transform().local_scale(), Vec3(1.3f));  // not pulsing: left as it is until passed
    EXPECT_EQ(display->text(), "Step 1");
    EXPECT_TRUE(only_arrow(1));
    EXPECT_EQ(tutorial->CurrentIndex, 1);

    while (tutorial->CurrentIndex < 8) tutorial->PanelIncrement();
    // At 8 the button is still there; the next call, to 9, removes it while the panel stays.
    EXPECT_TRUE(next->active_self());
    tutorial->PanelIncrement();
    EXPECT_EQ(tutorial->CurrentIndex, 9);
    EXPECT_FALSE(next->active_self());
    EXPECT_TRUE(panel->active_self());
    EXPECT_EQ(objects[1]->transform().local_scale(), Vec3(1.f));  // passed: scaled back whether it pulsed or not
    tutorial->PanelIncrement();  // the scene's own binding from 9 to 10
    EXPECT_FALSE(panel->active_self());
    EXPECT_EQ(display->text(), "Step 10");

    tutorial->CompleteTraining();
    EXPECT_EQ(store().get_string(keys::Tutorial), "Done");
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(store().get_int(keys::CurrentlyUnlocked, -1), 0);
}

TEST_F(ButtonTutorialTest, ClosingTheMapDuringTheTutorialBringsBackThePanelAndTheFirstWaypoint) {
    build();
    // Set away from 1, so that the value after CloseMap() shows it was written.
    viewer->minimumMarkerScale = 0.3f;
    tutorial->Init();
    panel->set_active(false);
    tutorial->CloseMap();
    EXPECT_TRUE(panel->active_self());
    EXPECT_TRUE(waypoint->active_self());
    EXPECT_EQ(viewer->minimumMarkerScale, 1.f);
}

TEST_F(ButtonTutorialTest, ADoneTutorialLeavesTheObjectsVisibleAndStillAndTheMapAlone) {
    store().set_string(keys::Tutorial, keys::Done);
    build();
    const float scale_before = viewer->minimumMarkerScale;
    tutorial->Init();
    EXPECT_FALSE(panel->active_self());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_TRUE(objects[i]->active_self()) << i;
        EXPECT_FALSE(pulsing(static_cast<int>(i))) << i;
    }
    EXPECT_EQ(objects[0]->transform().local_scale(), Vec3(1.f));
    tutorial->CloseMap();
    EXPECT_FALSE(panel->active_self());
    EXPECT_FALSE(waypoint->active_self());
    EXPECT_EQ(viewer->minimumMarkerScale, scale_before);
}

TEST_F(ButtonTutorialTest, StepsPastTheListsShowWhatTheyHaveAndSaySo) {
    build(3);
    tutorial->Init();
    LogCapture log;
    tutorial->PanelIncrement();
    tutorial->PanelIncrement();
    tutorial->PanelIncrement();  // step 3 of a three-step list
    EXPECT_TRUE(log.contains("tutorial step 3 is missing"));
    // The missing step leaves the text of step 2 standing but still switches that step's arrow
    // off.
    EXPECT_EQ(display->text(), "Step 2");
    EXPECT_TRUE(only_arrow(-1));
    tutorial->CurrentIndex = std::numeric_limits<std::int32_t>::max();  // a hostile start index
    // Adding one to 2147483647 would overflow a 32-bit int, so the index must stay where it is.
    tutorial->PanelIncrement();
    EXPECT_EQ(tutorial->CurrentIndex, std::numeric_limits<std::int32_t>::max());
}

// This tutorial starts by itself once its host is active, and ActionComplete() drives it: the tick
// fills, and about 4 s after the call the next step shows or the tutorial completes. done_events
// counts TutorialDone, which is raised for a tutorial found done at the start, not for one
// finished in play.
class ActionTutorialTest : public TutorialTest {
protected:
    NewTutorialUpdate* tutorial = nullptr;
    Image* tick = nullptr;
    Image* fill = nullptr;
    GameObject* complete = nullptr;
    int done_events = 0;

    void build(int steps = 3) {
        // Skip leaves by loading a scene, so the tutorial runs from a build list: index 0 is the
        // empty scene it goes to and index 1 the tutorial. steps is copied into the scene
        // function, which can outlive this call.
        engine.set_build_list({SceneDefinition{"Loading", [](Scene&, Engine&) {}},
                               SceneDefinition{"Tutorial", [&, steps](Scene&, Engine& e) {
                                                   GameObject& host = e.create_object("Tutorial");
                                                   host.set_active(false);  // created once its lists are set
                                                   tutorial = host.add_component<NewTutorialUpdate>();
                                                   make_steps(e, steps, tutorial->Objects, tutorial->Arrows,
                                                              tutorial->Msgs);
                                                   GameObject& t = e.create_object("Tick", &panel->transform());
                                                   tick = t.add_component<Image>();
                                                   tick->color = Color(0.f);
                                                   fill = e.create_object("Fill", &t.transform()).add_component<Image>();
                                                   fill->set_fill_amount(0.f);
                                                   complete = &e.create_object("Complete");
                                                   complete->set_active(false);
                                                   tutorial->TutorialPanel = panel;
                                                   tutorial->DisplayText = display;
                                                   tutorial->Tick = &t;
                                                   tutorial->Complete = complete;
                                                   tutorial->TutorialDone.add_listener([this] { ++done_events; });
                                                   // Activated last: a done tutorial raises
                                                   // TutorialDone as it starts, so the listener and the
                                                   // lists must already be in place.
                                                   host.set_active(true);
                                               }}});
        engine.load_scene_now(1);
        frames(1);
    }
};

TEST_F(ActionTutorialTest, AnActionFillsTheTickAndTheNextStepStartsFourSecondsLater) {
    build();
    EXPECT_TRUE(panel->active_self());
    EXPECT_EQ(display->text(), "Step 0");
    EXPECT_TRUE(only_arrow(0));
    tutorial->ActionComplete();
    // 183 frames: the tick is already green but not yet full, so the index must not have moved.
    seconds(3.05f);
    EXPECT_EQ(tick->color, Color(0.f, 1.f, 0.f, 1.f));
    EXPECT_LT(fill->fill_amount(), 1.f);
    EXPECT_EQ(tutorial->CurrentIndex, 0);
    tutorial->ActionComplete();  // a second use while the tick fills does not count twice
    seconds(1.f);
    EXPECT_EQ(tutorial->CurrentIndex, 1);
    EXPECT_EQ(display->text(), "Step 1");
    EXPECT_EQ(tick->color, Color(0.f));
    EXPECT_EQ(fill->fill_amount(), 0.f);
    EXPECT_FALSE(pulsing(0));
    // Had the second call started its own 4 s at 3.05 s, it would end at 7.05 s; this wait runs to
    // 9.05 s, so an extra step would show.
    seconds(5.f);
    EXPECT_EQ(tutorial->CurrentIndex, 1);
}

TEST_F(ActionTutorialTest, TheLastTickCompletesTheTutorialWithoutAFurtherStep) {
    build(2);
    tutorial->ActionComplete();
    seconds(4.05f);
    tutorial->ActionComplete();
    seconds(4.05f);
    EXPECT_TRUE(tutorial->completed());
    EXPECT_TRUE(complete->active_self());
    EXPECT_FALSE(panel->active_self());
    EXPECT_EQ(display->text(), "Step 1");
    for (GameObject* o : objects) EXPECT_TRUE(o->active_self());
    EXPECT_FALSE(pulsing(0));
    EXPECT_EQ(store().get_string(keys::Tutorial), "Done");
    EXPECT_EQ(store().get_string(keys::TutorialDone), "Done");
    EXPECT_EQ(done_events, 0);
    // After completion neither call may start a tick or move the index from 2, one past the last
    // step.
    tutorial->ActionComplete();
    tutorial->PanelIncrement();
    seconds(4.05f);
    EXPECT_EQ(tutorial->CurrentIndex, 2);
}

TEST_F(ActionTutorialTest, SkipWhileATickFillsWritesBothKeysAndLeavesForTheLoadingScene) {
    build();
    tutorial->ActionComplete();
    seconds(2.f);
    tutorial->Skip();
    EXPECT_TRUE(store().has_key(keys::Tutorial));
    EXPECT_TRUE(store().has_key(keys::TutorialDone));
    // Read before the next frame, which replaces the scene that owns the component and leaves the
    // pointer dangling.
    EXPECT_EQ(tutorial->CurrentIndex, 0);
    frames(1);
    EXPECT_EQ(engine.active_scene_index(), 0);
}

TEST_F(ActionTutorialTest, ADoneTutorialRaisesTutorialDoneAtOnceAndShowsNoPanel) {
    // The key has to be there before build(), which activates the component.
    store().set_string(keys::Tutorial, keys::Done);
    build();
    EXPECT_EQ(done_events, 1);
    EXPECT_FALSE(panel->active_self());
    EXPECT_FALSE(pulsing(0));
    EXPECT_EQ(objects[0]->transform().local_scale(), Vec3(1.f));
    EXPECT_EQ(display->text(), "");
}

}  // namespace
