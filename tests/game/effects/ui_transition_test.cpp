// Menu transitions: each movement jumps to its own start and tweens to its end in game time, the
// end events come with the arrival, markers are read at each call, and bad sound indices are logged.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/rect_layout.h"
#include "game/effects/ui_transition.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// Supplies a panel carrying a single transition component of the requested type. Each call to
// make() loads a scene of its own, and the returned pointer belongs to that scene, so tests must
// not delete it.
class UiTransitionTest : public vt::test::EngineTest {
protected:
    template <class T>
    T* make(Vec3 at = Vec3(0.f)) {
        T* t = nullptr;
        load([&](Scene&, Engine& e) {
            GameObject& o = e.create_object("Panel");
            o.add_component<RectLayout>();
            // The panel is positioned before the transition is added, so the component finds it
            // already in place.
            o.transform().set_position(at);
            t = o.add_component<T>();
        });
        return t;
    }
};

TEST_F(UiTransitionTest, AMoveStartsFromItsOwnStartStateAndRaisesItsEventOnArrival) {
    // The panel is placed at the end position on purpose: a move that started from the current
    // place would leave x at 100 and the jump would go unnoticed.
    auto* slide = make<UI_Transition_Motion>(Vec3(100.f, 0.f, 0.f));
    slide->StartPosition = Vec3(-100.f, 0.f, 0.f);
    slide->EndPosition = Vec3(100.f, 0.f, 0.f);
    slide->Duration = 0.5f;
    int ends = 0, starts = 0;
    slide->ReachEndAction.add_listener([&] { ++ends; });
    slide->ReachStartAction.add_listener([&] { ++starts; });

    slide->MoveToEnd();  // sits at the end: jumps to the start first
    EXPECT_EQ(slide->transform().position().x, -100.f);
    // At 60 frames a second this is 0.25 s, half the duration. The 20 frames further down bring
    // the total to about 0.58 s, past the 0.5 s needed to arrive.
    frames(15);
    EXPECT_GT(slide->transform().position().x, -100.f);
    EXPECT_LT(slide->transform().position().x, 100.f);
    EXPECT_EQ(ends, 0);
    frames(20);
    EXPECT_EQ(slide->transform().position().x, 100.f);
    EXPECT_EQ(ends, 1);

    engine.time().set_time_scale(0.f);  // a pause freezes the element mid-way
    slide->MoveToStart();
    // 30 frames would complete the 0.5 s move if it ran on unscaled time, so an unchanged x and no
    // event show that it follows game time.
    frames(30);
    EXPECT_EQ(slide->transform().position().x, 100.f);
    EXPECT_EQ(starts, 0);
    engine.time().set_time_scale(1.f);
    frames(35);
    EXPECT_EQ(slide->transform().position().x, -100.f);
    EXPECT_EQ(starts, 1);
}

TEST_F(UiTransitionTest, AZeroDurationArrivesAtTheNextTweenUpdateNotInsideTheCall) {
    auto* grow = make<UI_Transition_Scale>();
    grow->StartPosition = Vec3(0.f);
    grow->EndPosition = Vec3(1.f);
    int ends = 0;
    grow->ReachEndAction.add_listener([&] { ++ends; });
    grow->MoveToEnd();
    EXPECT_EQ(ends, 0);
    // The call itself applies only the start state. The end scale and its event both come with the
    // next frame, so code right after the call still sees the element at its start.
    EXPECT_EQ(grow->transform().local_scale(), Vec3(0.f));
    frames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(grow->transform().local_scale(), Vec3(1.f));
}

TEST_F(UiTransitionTest, MarkersAreReadAtEachCall) {
    auto* slide = make<UI_Transition_MotionTransform>();
    GameObject& a = engine.create_object("A");
    GameObject& b = engine.create_object("B");
    b.transform().set_position(Vec3(0.f, 50.f, 0.f));
    slide->StartPosition = &a.transform();
    slide->EndPosition = &b.transform();
    slide->Duration = 0.1f;
    slide->MoveToEnd();
    frames(10);
    EXPECT_EQ(slide->transform().position(), Vec3(0.f, 50.f, 0.f));
    // Marker B moves between the calls. A position kept from the first call would bring the panel
    // back to y = 50 instead of 80.
    b.transform().set_position(Vec3(0.f, 80.f, 0.f));
    slide->MoveToEnd();
    frames(10);
    EXPECT_EQ(slide->transform().position(), Vec3(0.f, 80.f, 0.f));
}

TEST_F(UiTransitionTest, EnableAndDisableEventsFollowTheirFlagsAndBadSoundsAreLogged) {
    auto* slide = make<UI_Transition_Motion>();
    int enabled = 0, disabled = 0;
    slide->EnableAction.add_listener([&] { ++enabled; });
    slide->DisableAction.add_listener([&] { ++disabled; });
    slide->set_enabled(false);
    slide->set_enabled(true);
    // Counts cannot be negative, so a sum of zero proves that neither event was raised while both
    // flags were off.
    EXPECT_EQ(enabled + disabled, 0);
    slide->PerformOnEnable = slide->PerformOnDisable = true;
    slide->set_enabled(false);
    slide->set_enabled(true);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(disabled, 1);

    LogCapture log;
    // No sounds were assigned, so index 0 lies just past the end of an empty list and -1 lies
    // before its start. Each call must log its own message, and the capture has to exist before
    // the first of them.
    slide->PlaySound(0);
    slide->PlaySound(-1);
    EXPECT_EQ(log.count("no transition sound"), 2);
    slide->PerformOnDisable = false;  // the engine's teardown disables it after the counters are gone
}

}  // namespace
