// Events raised after delays of game time, and the events of switching an object on and off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/scripting/on_enable_event.h"
#include "game/scripting/zu_event_with_delay.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game::ZU;
using vt::game::ZU::Utils::ZU_EventWithDelay;

namespace {

using Lines = std::vector<std::string>;

// At 0.02 s a frame, 50 frames are one second of game time, which is how the frame counts below
// turn into the times in the journal.
class DelayedEventsTest : public test::EngineTest {
protected:
    DelayedEventsTest() { dt = 0.02; }

    // An object with a ZU_EventWithDelay whose records write "<name>@<game time>" when raised.
    ZU_EventWithDelay& delays(const std::vector<float>& list) {
        GameObject& o = engine.create_object("Sequence");
        auto* d = o.add_component<ZU_EventWithDelay>();
        d->events.resize(list.size());  // first: listeners stay with the list they were added to
        for (std::size_t i = 0; i < list.size(); ++i) {
            d->events[i].delay = list[i];
            // The index is captured by value because the listener runs long after the loop has
            // ended. The time is read when the event is raised, not when it is added.
            d->events[i].onDoEvent.add_listener([this, i] {
                journal.push_back(fmt::format("{}@{:.2f}", i, engine.time().time_exact()));
            });
        }
        return *d;
    }
    // Counts the waits still pending by their routine name, one for each started record.
    int running(ZU_EventWithDelay& d) { return d.running_routines("DoEventWithDelay"); }
};

// The calls come at 0.10, so delays of 2, 1 and 1 s fall due at 2.10, 1.10 and 1.10. The journal
// is in order of due time, and records due in the same frame keep their order in the list.
TEST_F(DelayedEventsTest, EachDelayCountsFromTheCallThatStartedIt) {
    ZU_EventWithDelay& d = delays({2.0f, 1.0f, 1.0f});
    frames(5);  // game time 0.10
    d.DoEvents();
    EXPECT_EQ(running(d), 3);
    frames(200);
    EXPECT_EQ(journal, (Lines{"1@1.10", "2@1.10", "0@2.10"}));
    EXPECT_EQ(running(d), 0);

    // Started twice, raised twice; a pause holds everything back.
    journal.clear();
    // Both starts are made at 4.10 and are due at 5.10. Each has its own wait, so the second
    // neither replaces nor restarts the first.
    d.DoEvent(1);
    d.DoEvent(1);
    frames(25);  // 0.5 s of the second
    engine.time().set_time_scale(0.f);
    // Ten seconds' worth of frames at time scale 0 must not use up the 0.5 s still to wait.
    frames(500);
    EXPECT_TRUE(journal.empty());
    engine.time().set_time_scale(1.f);
    frames(24);  // game time 5.08
    EXPECT_TRUE(journal.empty());
    frames(2);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0], journal[1]);
}

// Zero and negative delays act alike: nothing is raised inside the call at 0.02, and both come in
// the next frame, at 0.04.
TEST_F(DelayedEventsTest, NoDelayStillWaitsForALaterFrame) {
    ZU_EventWithDelay& d = delays({0.0f, -1.0f});
    frames(1);
    d.DoEvents();
    EXPECT_TRUE(journal.empty());
    frames(1);
    EXPECT_EQ(journal, (Lines{"0@0.04", "1@0.04"}));
}

TEST_F(DelayedEventsTest, AnIndexOutsideTheRecordsStartsNothing) {
    struct Case {
        std::size_t records;
        // Covers an empty list, the index just past the end, one well past it, and negative ones.
        int index;
    } cases[] = {{0, 0}, {2, 2}, {2, 7}, {2, -1}, {0, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.records << " records, index " << c.index);
        // Each case gets a scene of its own, so no records of the case before can raise anything.
        load([](Scene&, Engine&) {});
        journal.clear();
        ZU_EventWithDelay& d = delays(std::vector<float>(c.records, 0.1f));
        LogCapture cap;
        d.DoEvent(c.index);
        EXPECT_EQ(running(d), 0);
        // 0.4 s is well past the 0.1 s delay, so a record started by mistake would show in the
        // journal.
        frames(20);
        EXPECT_TRUE(journal.empty());
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_TRUE(cap.contains(fmt::format("has no event {}", c.index)));
    }
    // And a good index starts that one record only.
    load([](Scene&, Engine&) {});
    journal.clear();
    const double t0 = engine.time().time_exact();
    delays({0.1f, 0.2f}).DoEvent(1);
    frames(20);
    // Eleven frames, not ten: 0.2f is slightly more than 0.2, which ten steps of 0.02 s do not
    // quite reach.
    EXPECT_EQ(journal, (Lines{fmt::format("1@{:.2f}", t0 + 0.22)}));
}

TEST_F(DelayedEventsTest, DeactivationOrDestructionDropsPendingEvents) {
    ZU_EventWithDelay& d = delays({2.0f});
    frames(1);
    d.DoEvents();
    frames(50);  // one second in
    d.game_object().set_active(false);
    // The wait is dropped within the call that deactivates the object, before another frame runs.
    EXPECT_EQ(running(d), 0);
    frames(100);
    d.game_object().set_active(true);
    // Four more seconds after reactivation, twice the whole delay: a wait that resumed or started
    // over would have been raised by now.
    frames(200);
    EXPECT_TRUE(journal.empty());

    d.DoEvents();
    frames(50);
    // Destroyed halfway through the 2 s delay, then run for two more seconds, past the time it was
    // due.
    engine.destroy(&d.game_object());
    frames(100);
    EXPECT_TRUE(journal.empty());
}

class OnEnableEventTest : public test::EngineTest {
protected:
    OnEnableEventTest() { dt = 0.02; }

    // Both lists write to the same journal, so it shows the order of the switches as well as their
    // times.
    OnEnableEvent& watcher(const std::string& name = "Banner") {
        GameObject& o = engine.create_object(name);
        auto* e = o.add_component<OnEnableEvent>();
        e->Enable.add_listener([this] { journal.push_back(fmt::format("on@{:.2f}", engine.time().time_exact())); });
        e->Disable.add_listener([this] { journal.push_back(fmt::format("off@{:.2f}", engine.time().time_exact())); });
        return *e;
    }
};

TEST_F(OnEnableEventTest, EveryChangeOfTheEnabledStateRaisesItsList) {
    OnEnableEvent* e = nullptr;
    GameObject* parent = nullptr;
    // The watcher is built inside the load so that its listeners are in place before the object is
    // first enabled; that is how the first "on" gets into the journal.
    load([&](Scene&, Engine& en) {
        parent = &en.create_object("Parent");
        e = &watcher();
        e->transform().set_parent(&parent->transform());
    });
    EXPECT_EQ(journal, (Lines{"on@0.00"}));  // the load with the object active
    // The state can change through the parent, the component or the object itself, and each raises
    // its list during the call, still at 0.00. Destruction differs: its "off" comes with the next
    // frame, at 0.02.
    parent->set_active(false);
    parent->set_active(true);
    e->set_enabled(false);
    e->set_enabled(true);
    e->game_object().set_active(false);
    e->game_object().set_active(true);
    engine.destroy(&e->game_object());
    frames(1);
    EXPECT_EQ(journal, (Lines{"on@0.00", "off@0.00", "on@0.00", "off@0.00", "on@0.00", "off@0.00", "on@0.00",
                              "off@0.02"}));
}

TEST_F(OnEnableEventTest, AfterEffectSwitchesTheObjectOffAfterGameTimeOnly) {
    OnEnableEvent& e = watcher();
    frames(5);
    journal.clear();
    e.AfterEffect(3.f);  // at 0.10
    frames(50);
    engine.time().set_time_scale(0.f);
    frames(500);  // ten seconds of pause
    engine.time().set_time_scale(1.f);
    // 50 frames before the pause and 99 after it bring game time to 3.08, one frame short of the
    // 3.10 due. Switching the object off then raises its Disable list, the one line expected.
    frames(99);
    EXPECT_TRUE(e.game_object().active_self());
    frames(2);
    EXPECT_FALSE(e.game_object().active_self());
    EXPECT_EQ(journal, (Lines{"off@3.10"}));
}

}  // namespace

// An event that starts its own list twice with no delay doubles every frame: once too many wait,
// all are dropped with one line and the loop ends; a start afterwards raises as ever.
TEST_F(DelayedEventsTest, EventsThatStartThemselvesOverAndOverAreDroppedWithOneLine) {
    GameObject& o = engine.create_object("Loop");
    auto* d = o.add_component<ZU_EventWithDelay>();
    d->events.resize(1);
    d->events[0].delay = 0;
    // Two calls to the component's own DoEvents: each raise starts the single record twice, so 1
    // wait becomes 2, then 4, then 8.
    ASSERT_TRUE(d->events[0].onDoEvent.add_call(*d, "DoEvents"));
    ASSERT_TRUE(d->events[0].onDoEvent.add_call(*d, "DoEvents"));
    LogCapture cap;
    d->DoEvents();
    // Unchecked, 14 frames would leave 2^14 = 16384 waits. The limit is checked after every frame,
    // since a count that passed it and fell back would not show at the end.
    for (int i = 0; i < 14; ++i) {
        frames(1);
        ASSERT_LE(running(*d), ZU_EventWithDelay::kMaxWaiting);
    }
    EXPECT_EQ(running(*d), 0);
    EXPECT_EQ(cap.count("events waiting"), 1);

    // Without the two calls to itself the record is raised once per start, which shows that the
    // drop did not block later starts.
    d->events[0].onDoEvent.clear();
    int raised = 0;
    d->events[0].onDoEvent.add_listener([&] { ++raised; });
    d->DoEvents();
    frames(2);
    EXPECT_EQ(raised, 1);
}
