/*
 * Checks the two ways of running code later: delayed calls, which look up an operation by name,
 * and routines, which are coroutines resumed by the engine. Caller supplies both, and its
 * operations write to the fixture's journal through g_journal, so a test can compare the exact
 * order of calls. Routines report through counters and flags that the test owns. A test schedules
 * work, advances frames, and may freeze time, switch objects off, destroy them or load a scene in
 * between.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "support/engine_fixture.h"

using namespace vt;
using vt::test::EngineTest;

namespace {

// Calls and routine steps write into one shared journal, so their order is visible.
std::vector<std::string>* g_journal = nullptr;

// Its routines keep the pointers they are given, so the variables behind them must outlive the
// last step that runs.
class Caller : public Behaviour {
public:
    std::string id;
    int beeps = 0;
    void beep() {
        ++beeps;
        if (g_journal) g_journal->push_back(id + ".beep");
    }
    void boop() {
        if (g_journal) g_journal->push_back(id + ".boop");
    }
    void say(std::string what) {
        if (g_journal) g_journal->push_back(id + ".say " + what);
    }

    // With n = 3 this adds 0 when started, then 1 and 2 in the next two frames. One more frame
    // lets the loop end and the routine finish.
    Routine count(int n, std::vector<int>* out) {
        for (int i = 0; i < n; ++i) {
            out->push_back(i);
            co_await next_frame();
        }
    }
    Routine game_wait(double s, bool* done) {
        co_await wait_seconds(s);
        *done = true;
    }
    Routine real_wait(double s, bool* done) {
        co_await wait_real_seconds(s);
        *done = true;
    }
    // Counts the step before the wait and the one after it, so a finished routine has added 2.
    Routine until(const bool* flag, int* steps) {
        ++*steps;
        co_await wait_until([flag] { return *flag; });
        ++*steps;
    }
    // Has no end of its own: steps gains 1 at the start and 1 in each frame until something else
    // stops the routine.
    Routine forever(int* steps) {
        for (;;) {
            ++*steps;
            co_await next_frame();
        }
    }
    // Loads a scene in the middle of its step; touches nothing of its own object afterwards.
    static Routine load_in_step(Engine* e, int* after) {
        // Static because the load destroys the Caller. The engine and the counter are reached
        // through parameters, which are kept in the coroutine's own frame.
        co_await next_frame();
        e->load_scene_now(0);
        ++*after;
        co_await next_frame();
        ++*after;
    }
};

// The static object below registers the names before the first test starts. invoke and
// send_message find the operations by these strings, so a misspelt name shows up only at run time.
struct RegisterCaller {
    RegisterCaller() {
        register_operation<&Caller::beep>("Beep");
        register_operation<&Caller::boop>("Boop");
        register_operation<&Caller::say>("Say");
    }
} const register_caller;

class SchedulingTest : public EngineTest {
protected:
    SchedulingTest() { g_journal = &journal; }
    // Runs before the base class destroys the journal, so an operation called during that teardown
    // finds null and writes nothing.
    ~SchedulingTest() override { g_journal = nullptr; }
    Caller& caller(const std::string& id = "c") {
        auto* c = engine.create_object(id).add_component<Caller>();
        c->id = id;
        return *c;
    }
};

}  // namespace

TEST_F(SchedulingTest, DelayedCallsRunWhenDueInSchedulingOrder) {
    Caller& a = caller("a");
    Caller& b = caller("b");
    // With frames of 0.1 the delay of 0.05 ends in the first frame. 0.25 and 0.28 both lie between
    // 0.2 and 0.3, so those two calls become due together in the third.
    dt = 0.1;
    a.invoke("Beep", 0.28f);
    b.invoke("Boop", 0.25f);
    a.invoke("Boop", 0.05f);
    frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.boop"}));
    frames(1);  // both due in the same frame: scheduling order, not due time
    EXPECT_EQ(journal, (std::vector<std::string>{"a.boop", "a.beep", "b.boop"}));
    EXPECT_FALSE(a.is_invoking());
}

TEST_F(SchedulingTest, EachComponentAsksAndCancelsOnlyItsOwnCallsWhileStorageIsReused) {
    Caller& a = caller("a");
    Caller& b = caller("b");
    dt = 0.1;
    for (int i = 0; i < 4; ++i) a.invoke("Beep", 0.05f);  // they run and leave their places free
    b.invoke("Boop", 0.05f);
    frames(1);
    b.invoke("Beep", 0.15f);  // scheduled before a's calls below, though those reuse older places
    a.invoke("Beep", 0.15f);
    a.invoke("Boop", 0.15f);
    b.invoke("Say", 0.15f);
    EXPECT_TRUE(b.is_invoking("Say"));
    EXPECT_FALSE(a.is_invoking("Say"));
    a.cancel_invoke("Boop");
    b.cancel_invoke("Say");
    EXPECT_TRUE(a.is_invoking("Beep"));
    EXPECT_TRUE(b.is_invoking("Beep"));
    EXPECT_FALSE(a.is_invoking("Boop"));
    EXPECT_FALSE(b.is_invoking("Say"));
    journal.clear();
    // 0.15 is reached in the second frame. Two of the four calls were cancelled, and b's comes
    // first because it was scheduled first.
    frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.beep", "a.beep"}));
    EXPECT_EQ(engine.pending_invokes(), 0u);
}

TEST_F(SchedulingTest, TimeScaleZeroFreezesDelayedCallsAndCancelByName) {
    Caller& a = caller();
    a.invoke("Beep", 0.1f);
    a.invoke("Boop", 0.1f);
    a.invoke("Boop", 0.2f);
    engine.time().set_time_scale(0);
    // No game time passes in these frames, so the delays do not run down.
    frames(100);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(a.is_invoking("Boop"));
    a.cancel_invoke("Boop");  // every pending call of that name
    EXPECT_FALSE(a.is_invoking("Boop"));
    EXPECT_TRUE(a.is_invoking("Beep"));
    engine.time().set_time_scale(1);
    frames(30);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.beep"}));
}

TEST_F(SchedulingTest, RepeatingCallsAndUnknownOperations) {
    LogCapture cap;
    Caller& a = caller();
    dt = 0.1;
    a.invoke_repeating("Beep", 0.1f, 0.2f);
    // The name is looked up when the call is scheduled, so the log line is there before a frame
    // has run.
    a.invoke("Nope", 0.1f);
    EXPECT_TRUE(cap.contains("has no operation 'Nope'"));
    frames(10);  // due at 0.1, 0.3, 0.5, 0.7, 0.9
    EXPECT_EQ(a.beeps, 5);
    a.cancel_invoke();
    frames(5);
    EXPECT_EQ(a.beeps, 5);
}

// Switching an object off leaves its delayed calls running, unlike its routines, which end.
// Destroying it drops the calls.
TEST_F(SchedulingTest, DelayedCallsKeepRunningOnInactiveObjectsAndDieWithTheComponent) {
    Caller& a = caller("a");
    Caller& b = caller("b");
    a.invoke("Beep", 0.1f);
    b.invoke("Beep", 0.1f);
    a.game_object().set_active(false);
    engine.destroy(&b.game_object());
    frames(10);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.beep"}));
    EXPECT_EQ(engine.pending_invokes(), 0u);
}

TEST_F(SchedulingTest, MessagesReachEveryComponentWithTheOperation) {
    GameObject& o = engine.create_object("o");
    auto* one = o.add_component<Caller>();
    one->id = "one";
    o.add_component<vt::test::Recorder>();
    auto* two = o.add_component<Caller>();
    two->id = "two";
    o.send_message("Say", std::string("hi"));
    o.send_message("Beep");
    // A message that nobody handles adds nothing to the journal.
    o.send_message("NobodyHasThis");
    GameObject& child = engine.create_object("child", &o.transform());
    child.add_component<Caller>()->id = "child";
    o.broadcast_message("Boop");
    EXPECT_EQ(journal, (std::vector<std::string>{"one.say hi", "two.say hi", "one.beep", "two.beep", "one.boop", "two.boop",
                                                 "child.boop"}));
    // Unlike a delayed call, a message does not reach an inactive object, so beeps keeps the 1
    // from before.
    o.set_active(false);
    o.send_message("Beep");
    EXPECT_EQ(one->beeps, 1);
}

TEST_F(SchedulingTest, RoutineRunsAtOnceToItsFirstWaitThenOncePerFrame) {
    Caller& a = caller();
    std::vector<int> seen;
    a.start_routine("count", a.count(3, &seen));
    EXPECT_EQ(seen, std::vector<int>{0});
    frames(1);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    frames(5);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(engine.running_routines(), 0u);
}

TEST_F(SchedulingTest, RealTimeWaitRunsThroughZeroTimeScaleAndGameTimeWaitDoesNot) {
    Caller& a = caller();
    bool game_done = false, real_done = false;
    // Both waits are equally long and start together; only the clock they follow differs.
    a.start_routine(a.game_wait(0.5, &game_done));
    a.start_routine(a.real_wait(0.5, &real_done));
    engine.time().set_time_scale(0);
    frames(40);
    EXPECT_TRUE(real_done);
    EXPECT_FALSE(game_done);
    engine.time().set_time_scale(1);
    frames(40);
    EXPECT_TRUE(game_done);
}

TEST_F(SchedulingTest, WaitUntilChecksFromTheNextFrame) {
    Caller& a = caller();
    bool flag = true;  // already true: still waits for the next frame
    int steps = 0;
    a.start_routine(a.until(&flag, &steps));
    EXPECT_EQ(steps, 1);
    frames(1);
    EXPECT_EQ(steps, 2);
    flag = false;
    // The second routine adds its first step at once, making 3, and holds there for as long as the
    // flag is false.
    a.start_routine(a.until(&flag, &steps));
    frames(5);
    EXPECT_EQ(steps, 3);
    flag = true;
    frames(1);
    EXPECT_EQ(steps, 4);
}

TEST_F(SchedulingTest, StoppingANameStopsEveryInstance) {
    Caller& a = caller();
    int x = 0, y = 0, z = 0;
    a.start_routine("spin", a.forever(&x));
    a.start_routine("spin", a.forever(&y));
    a.start_routine("other", a.forever(&z));
    EXPECT_EQ(a.running_routines("spin"), 2);
    frames(2);
    a.stop_routine("spin");
    frames(3);
    // One step at the start and two frames make 3. The routine named other also runs in the three
    // frames after the stop and reaches 6.
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(z, 6);
    EXPECT_EQ(a.running_routines("spin"), 0);
}

TEST_F(SchedulingTest, RoutinesOfADeactivatedObjectNeverResume) {
    LogCapture cap;
    Caller& a = caller();
    int steps = 0;
    a.start_routine("spin", a.forever(&steps));
    frames(1);
    // The start and one frame have made 2 steps. This ends the routine for good, so switching the
    // object on again adds none.
    a.game_object().set_active(false);
    frames(3);
    a.game_object().set_active(true);
    frames(3);
    EXPECT_EQ(steps, 2);
    a.game_object().set_active(false);
    // forever is called here to build the argument, yet steps stays at 2: a routine's body does
    // not run until start_routine lets it.
    a.start_routine("spin", a.forever(&steps));  // an inactive object cannot start one
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(cap.contains("inactive"));
}

TEST_F(SchedulingTest, ARoutineLoadingASceneNowFinishesTheStepItIsIn) {
    int after = 0;
    // Gives the routine a scene to load, since an empty build list refuses index 0.
    load([](Scene&, Engine&) {});
    Caller& a = caller();
    int others = 0;
    a.start_routine("spin", a.forever(&others));
    a.start_routine("load", Caller::load_in_step(&engine, &after));
    frames(1);  // the load destroys the routine's object while the routine runs
    EXPECT_EQ(after, 1);
    EXPECT_EQ(engine.running_routines(), 0u);
    frames(3);
    EXPECT_EQ(after, 1);
    // spin was started before load, so it still takes its step in the frame of the load: 1 at the
    // start plus 1.
    EXPECT_EQ(others, 2);
}

TEST_F(SchedulingTest, SceneLoadDropsCallsAndRoutinesOfDestroyedObjectsAndKeepsSurvivors) {
    engine.set_build_list({{"First", nullptr}, {"Second", nullptr}});
    int kept = 0, dropped = 0;
    Caller& stays = caller("stays");
    Caller& goes = caller("goes");
    engine.dont_destroy_on_load(stays.game_object());
    stays.start_routine(stays.forever(&kept));
    goes.start_routine(goes.forever(&dropped));
    stays.invoke("Beep", 0.5f);
    goes.invoke("Beep", 0.5f);
    // Takes effect at the end of the next frame, so both routines step once more. kept then
    // reaches 1 + 1 + 40 = 42. The reference goes must not be used after that frame, while stays
    // remains valid.
    engine.load_scene(1);
    frames(1);
    EXPECT_EQ(engine.active_scene_index(), 1);
    EXPECT_EQ(engine.running_routines(), 1u);
    EXPECT_EQ(engine.pending_invokes(), 1u);
    frames(40);
    EXPECT_EQ(journal, (std::vector<std::string>{"stays.beep"}));
    EXPECT_EQ(dropped, 2);  // the start, and the one frame before the load
    EXPECT_EQ(kept, 42);
    EXPECT_EQ(engine.find("stays"), &stays.game_object());
    EXPECT_EQ(engine.find("goes"), nullptr);
}

TEST_F(SchedulingTest, StartingRoutinesInSteadyStateReusesFrames) {
    Caller& a = caller();
    int steps = 0;
    // These rounds warm up the pool, and the count is read only after them. The fifty rounds that
    // follow must then manage with recycled frames, without a new heap allocation.
    for (int i = 0; i < 3; ++i) {
        a.start_routine("spin", a.forever(&steps));
        frames(1);
        a.stop_routine("spin");
        frames(1);
    }
    std::size_t before = routine_pool::heap_allocations();
    for (int i = 0; i < 50; ++i) {
        a.start_routine("spin", a.forever(&steps));
        frames(1);
        a.stop_routine("spin");
        frames(1);
    }
    EXPECT_EQ(routine_pool::heap_allocations(), before);
}
