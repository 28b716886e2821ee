// Event lists (bound from scene data and from code), messages and delayed calls by name.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/reflect/scene_loader.h"
#include "support/engine_fixture.h"
#include "test_components.h"

using namespace vt;
using namespace rt;

namespace {

// Fixture for event lists bound to operations by name. Each test usually loads a small scene
// through load_emitter, raises a list of the Emitter on E, and compares calls(), the shared log
// that receivers and listeners append to, with the exact expected order. The engine comes from
// EngineTest; the content folder and library belong to the single test.
class EventsTest : public test::EngineTest {
protected:
    // Must stay above lib: members are initialised in declaration order, and lib's initialiser
    // reads dir.path().
    ContentDir dir;
    std::shared_ptr<ContentLibrary> lib = std::make_shared<ContentLibrary>(dir.path());

    // calls() is a free function whose log outlives a test, so entries left by an earlier one
    // would break the exact comparisons.
    void SetUp() override { calls().clear(); }

    // A scene of receivers A and B (Counter "a"/"b"; A also has an Echo) and an emitter whose
    // lists are given.
    void load_emitter(const std::string& lists) {
        // The text of lists is spliced in unchanged as the value of "fields", so it has to be a
        // whole JSON object; "{}" leaves every list unbound.
        auto file = dir.scene("events", R"({"objects": [
            {"name": "A", "components": [{"type": "Counter", "fields": {"label": "a"}}, {"type": "Echo"}]},
            {"name": "B", "components": [{"type": "Counter", "fields": {"label": "b"}}]},
            {"name": "Lamp"},
            {"name": "E", "components": [{"type": "Emitter", "fields": )" + lists + "}]}]}");
        engine.set_build_list({lib->definition("events", file)});
        engine.load_scene_now(0);
        // Stays null when the scene was refused and E does not exist, which is why tests assert on
        // emitter before raising anything.
        emitter = engine.find("E") ? engine.find("E")->get_component<Emitter>() : nullptr;
    }
    Emitter* emitter = nullptr;
};

}  // namespace

TEST_F(EventsTest, BoundCallsRunInOrderWithTheirArguments) {
    // One bound call for each kind of argument. Calls on A name a component type because A carries
    // both Counter and Echo, and a name they share, such as Ping, would be ambiguous. B has a
    // single component, so its calls can leave the type out. SetActive belongs to the object
    // itself, not to a component.
    load_emitter(R"({"fired": [
        {"target": "A", "type": "Counter", "call": "Add", "arg": 2},
        {"target": "A", "type": "Echo", "call": "Shout", "arg": "hey"},
        {"target": "B", "call": "Note", "arg": "text"},
        {"target": "Lamp", "call": "SetActive", "arg": false},
        {"target": "B", "call": "Take", "arg": {"ref": "A", "type": "Counter"}},
        {"target": "B", "call": "Hold", "arg": {"ref": "Lamp"}},
        {"target": "B", "call": "Aim", "arg": [1, 2.5, -3]},
        {"target": "B", "call": "Flag", "arg": true},
        {"target": "B", "call": "Scale", "arg": 4},
        {"target": "B", "call": "Pick", "arg": 7},
        {"target": "A", "type": "Counter", "call": "Ping"}
    ]})");
    ASSERT_NE(emitter, nullptr);
    // Added after the load, and expected last: listeners run after the bound calls.
    emitter->fired.add_listener([] { calls().push_back("lambda"); });
    emitter->fired.invoke();
    // Eleven calls are bound but only ten leave an entry before "lambda". SetActive writes nothing
    // to the log, so its effect is checked on Lamp itself.
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.Add(2)", "Echo.Shout(hey)", "b.Note(text)", "b.Take(a)", "b.Hold(Lamp)",
                                                 "b.Aim(1,2.5,-3)", "b.Flag(true)", "b.Scale(4)", "b.Pick(7)", "a.Ping()",
                                                 "lambda"}));
    EXPECT_FALSE(engine.find("Lamp", true)->active_self());

    // Resolved once at load: renaming the target does not lose the call.
    engine.find("A")->set_name("Renamed");
    calls().clear();
    emitter->fired.invoke();
    EXPECT_EQ(calls().front(), "a.Add(2)");
}

TEST_F(EventsTest, OneArgumentListsPassTheirArgumentToDynamicCallsAndListeners) {
    // A "dynamic" call receives the value the list is raised with, while a call with "arg" keeps
    // its own. Raising with 2.75 therefore gives a.Scale(2.75) but b.Scale(0.5).
    load_emitter(R"({
        "valued": [{"target": "A", "type": "Counter", "call": "Scale", "dynamic": true},
                   {"target": "B", "call": "Scale", "arg": 0.5}],
        "touched": [{"target": "B", "call": "Take", "dynamic": true},
                    {"target": "B", "call": "Hold", "dynamic": true}]})");
    ASSERT_NE(emitter, nullptr);
    float seen = 0;
    emitter->valued.add_listener([&](float f) { seen = f; });
    emitter->valued.invoke(2.75f);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.Scale(2.75)", "b.Scale(0.5)"}));
    EXPECT_EQ(seen, 2.75f);

    calls().clear();
    Counter* a = engine.find("A")->get_component<Counter>();
    Counter* got = nullptr;
    emitter->touched.add_listener([&](Counter& c) { got = &c; });
    emitter->touched.invoke(*a);
    // Both calls get the same Counter. Take receives the component and logs its label "a"; Hold
    // wants an object, so it is given the component's owner and logs the name "A".
    EXPECT_EQ(calls(), (std::vector<std::string>{"b.Take(a)", "b.Hold(A)"}));
    EXPECT_EQ(got, a);

    // A record that cannot become a call's argument still reaches listeners.
    int strength = 0;
    emitter->contact.add_listener([&](const Contact& c) { strength = c.strength; });
    emitter->contact.invoke(Contact{9});
    EXPECT_EQ(strength, 9);
}

TEST_F(EventsTest, CodeBindsCallsAndListenersAndMayChangeTheListWhileItRuns) {
    load_emitter("{}");
    ASSERT_NE(emitter, nullptr);
    Counter* a = engine.find("A")->get_component<Counter>();
    Counter* b = engine.find("B")->get_component<Counter>();
    SceneEvent& ev = emitter->fired;
    EXPECT_TRUE(ev.add_call(*a, "Add", std::int32_t{3}));
    // Handed over as a plain Component pointer, the argument still arrives in Take as the Counter,
    // as the entry b.Take(a) shows.
    EXPECT_TRUE(ev.add_call(*b, "Take", static_cast<Component*>(a)));
    EXPECT_TRUE(ev.add_call(*engine.find("Lamp"), "SetActive", false));
    {
        LogCapture cap;
        // A refused add_call returns false, logs the reason and binds nothing: the raise below
        // runs only the calls accepted above.
        EXPECT_FALSE(ev.add_call(*a, "Nope"));
        EXPECT_FALSE(ev.add_call(*a, "Ping", std::int32_t{1}));
        EXPECT_FALSE(ev.add_call(*engine.find("Lamp"), "Explode"));
        EXPECT_TRUE(cap.contains("Counter has no operation 'Nope'"));
        EXPECT_TRUE(cap.contains("Counter.Ping takes no argument"));
    }
    // Declared before the listener is added because the lambda captures it by reference. The id is
    // assigned once add_listener returns, and the lambda reads it only when the list is raised.
    SceneEvent::ListenerId self = 0;
    self = ev.add_listener([&] {
        calls().push_back("once");
        ev.remove_listener(self);                                 // removes itself while running
        ev.add_listener([] { calls().push_back("added"); });     // runs from the next raise on
    });
    ev.invoke();
    // The listener added during this raise has not run yet, and SetActive on Lamp again leaves no
    // entry.
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.Add(3)", "b.Take(a)", "once"}));
    calls().clear();
    ev.invoke();
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.Add(3)", "b.Take(a)", "added"}));

    // Clearing from inside a call is safe; the list is empty afterwards.
    ev.add_listener([&] { ev.clear(); });
    ev.invoke();
    // The list still held its bound calls before this raise, so clear drops those together with
    // the listeners.
    EXPECT_TRUE(ev.empty());

    SceneEvent1<float>& one = emitter->valued;
    EXPECT_TRUE(one.add_dynamic_call(*a, "Scale"));
    calls().clear();
    one.invoke(1.25f);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.Scale(1.25)"}));
}

TEST_F(EventsTest, CallsToDestroyedTargetsOrArgumentsAreSkipped) {
    // Three ways to depend on A: as the target, as a pointer argument and as a reference argument.
    // Each ends differently once A is gone.
    load_emitter(R"({"fired": [{"target": "A", "type": "Counter", "call": "Ping"},
                               {"target": "B", "call": "Take", "arg": {"ref": "A", "type": "Counter"}},
                               {"target": "B", "call": "Hold", "arg": {"ref": "A"}}]})");
    engine.destroy(engine.find("A"));
    // The frame lets the destruction take effect before the list is raised.
    frames(1);
    LogCapture cap;
    emitter->fired.invoke();
    // The gone target is skipped; a pointer parameter gets nothing; a reference parameter skips the call.
    EXPECT_EQ(calls(), (std::vector<std::string>{"b.Take(none)"}));
    EXPECT_TRUE(cap.contains("Counter.Hold needs an object and got none"));
}

TEST_F(EventsTest, BindingProblemsNameTheCall) {
    struct Case {
        const char* lists;
        const char* where;
        const char* message;
    };
    // Each case holds one mistake. The paths in where start at the emitter's fields, and message
    // is only a part of the expected text.
    const Case cases[] = {
        {R"({"fired": [{"target": "A", "type": "Counter", "call": "Nope"}]})", "/fired/0/call", "Counter has no operation 'Nope'"},
        {R"({"fired": [{"target": "A", "call": "Ping"}]})", "/fired/0/call", "ambiguous: 'Ping' is an operation of both Counter and Echo"},
        {R"({"fired": [{"target": "Lamp", "call": "Ping"}]})", "/fired/0/call", "no component of 'Lamp' has an operation 'Ping'"},
        {R"({"fired": [{"target": "Nobody", "call": "Ping"}]})", "/fired/0/target", "leads nowhere"},
        {R"({"fired": [{"target": "A", "type": "Door", "call": "Open"}]})", "/fired/0/target", "'A' has no Door"},
        {R"({"fired": [{"target": "A", "type": "Counter", "call": "Ping", "arg": 1}]})", "/fired/0/arg", "Counter.Ping takes no argument"},
        {R"({"fired": [{"target": "B", "call": "Add", "arg": "x"}]})", "/fired/0/arg", "Counter.Add takes a whole number, got a string"},
        {R"({"fired": [{"target": "B", "call": "Add", "arg": 1.5}]})", "/fired/0/arg", "Counter.Add takes a whole number, got a number"},
        {R"({"fired": [{"target": "B", "call": "Take", "arg": {"ref": "A"}}]})", "/fired/0/arg", "takes a component, got an object"},
        {R"({"fired": [{"target": "B", "call": "Take", "arg": {"ref": "A", "type": "Echo"}}]})", "/fired/0/arg", "Counter.Take cannot take a Echo"},
        {R"({"fired": [{"target": "Lamp", "call": "SetActive", "arg": 1}]})", "/fired/0/arg", "an object.SetActive takes a bool"},
        {R"({"fired": [{"target": "B", "call": "Add", "dynamic": true}]})", "/fired/0/dynamic", "this event list has no argument to pass on"},
        {R"({"contact": [{"target": "B", "call": "Add", "dynamic": true}]})", "/contact/0/dynamic", "cannot be passed to a bound call"},
        {R"({"valued": [{"target": "B", "call": "Note", "dynamic": true}]})", "/valued/0/dynamic", "Counter.Note takes a string, the list passes a number"},
        {R"({"valued": [{"target": "B", "call": "Add", "dynamic": true, "arg": 1}]})", "/valued/0/dynamic", "not both"},
        {R"({"fired": [{"target": "B"}]})", "/fired/0", "a call needs \"call\""},
        {R"({"fired": [{"target": "B", "call": "Ping", "when": 1}]})", "/fired/0/when", "unknown key 'when'"},
        {R"({"fired": {"target": "B"}})", "/fired", "expected a list of calls"},
    };
    for (const Case& c : cases) {
        // The text is only staged, never loaded, so no engine work is involved and the problems
        // are the whole result.
        Problems p;
        (void)lib->stage_scene_text(std::string(R"({"objects": [
            {"name": "A", "components": [{"type": "Counter"}, {"type": "Echo"}]},
            {"name": "B", "components": [{"type": "Counter"}]},
            {"name": "Lamp"},
            {"name": "E", "components": [{"type": "Emitter", "fields": )") + c.lists + "}]}]}",
                              "events.json", p);
        // Exactly one problem is required, so a mistake may not cause follow-up reports. It is an
        // ASSERT because the checks below read p[0].
        ASSERT_EQ(p.size(), 1u) << c.lists << (p.empty() ? "" : "\n" + p.front().text());
        // The emitter sits on the fourth object, hence index 3: "/fired/0/call" becomes
        // "/objects/3/components/0/fields/fired/0/call".
        EXPECT_EQ(p[0].location, std::string("/objects/3/components/0/fields") + c.where) << c.lists;
        EXPECT_NE(p[0].message.find(c.message), std::string::npos) << c.lists << " -> " << p[0].message;
    }
}

TEST_F(EventsTest, MessagesReachEveryComponentWithTheOperationAndNeedNoReceiver) {
    load_emitter("{}");
    GameObject* a = engine.find("A");
    // A message goes to each component that has the operation, in component order: Counter, then
    // Echo. Add reaches Counter alone, and a name that nothing answers, or an object without
    // receivers, passes without effect.
    a->send_message("Ping");
    a->send_message("Add", std::int32_t{5});
    a->send_message("NobodyHasThis");
    engine.find("Lamp")->send_message("Ping");
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.Ping()", "Echo.Ping()", "a.Add(5)"}));
    EXPECT_EQ(a->get_component<Counter>()->count, 5);

    // Delayed calls name described operations too.
    calls().clear();
    // Two frames must fall short of the 0.05 delay and four must pass it. At a step of 1/60 that
    // would be about 0.033 and 0.067, so a much different frame step would break these checks.
    a->get_component<Counter>()->invoke("Ping", 0.05f);
    frames(2);
    EXPECT_TRUE(calls().empty());
    frames(2);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.Ping()"}));

    // A type registered by hand only also answers messages.
    auto* plain = engine.find("Lamp", true)->add_component<Plainly>();
    engine.find("Lamp", true)->set_active(true);
    engine.find("Lamp")->send_message("hit");
    EXPECT_EQ(plain->hits, 1);
}

// Lists whose calls raise each other again: a real chain runs to its end, a loop is broken off
// with one line (it would nest until the stack runs out), and later raises run as before.
TEST_F(EventsTest, ListsThatRaiseEachOtherAreBrokenOffWithOneLine) {
    SceneEvent a, b;
    // depth counts the listeners of a that are open at this moment, deepest is its peak, and
    // a_runs counts every run whether nested or not.
    int depth = 0, deepest = 0, a_runs = 0;
    bool looping = false;
    a.add_listener([&] {
        ++a_runs;
        if (++depth > deepest) deepest = depth;
        // Without looping the chain ends by itself: b raises a again until depth reaches 10, where
        // this condition fails. That makes 10 raises of a and 9 of b, 19 nested, which stays under
        // the limit of 32.
        if (looping || depth < 10) b.invoke();
        --depth;
    });
    b.add_listener([&] {
        if (looping || depth < 10) a.invoke();
    });
    LogCapture cap;
    a.invoke();
    EXPECT_EQ(deepest, 10);
    EXPECT_TRUE(cap.lines().empty());

    // Now neither listener stops on its own, so only the limit on nested raises can end the chain.
    looping = true;
    deepest = 0;
    a.invoke();
    EXPECT_EQ(deepest, 16);  // 32 raises, half of them a's
    EXPECT_EQ(cap.count("event lists raise each other more than 32 deep"), 1);

    looping = false;
    a_runs = 0;
    a.invoke();
    // The full ten runs show that the nesting count went back to zero after the break; a leftover
    // count would cut this chain short.
    EXPECT_EQ(a_runs, 10);
}
