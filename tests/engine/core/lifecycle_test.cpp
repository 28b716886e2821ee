/*
 * Runs small scenes through an engine and checks which callbacks fire, in what order and in which
 * frame. Recorder components write their name and event into the shared journal, which each test
 * compares with an exact list and clears before the next stage, so a later check sees only new
 * events. Creation events come out inside the call that causes them, while starts and updates need
 * a stepped frame. The last part covers destruction, refused edits and systems added while hooks
 * are running.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "support/engine_fixture.h"

using namespace vt;
using vt::test::EngineTest;
using vt::test::Recorder;
using vt::test::only;
using vt::test::without;
using Journal = std::vector<std::string>;

namespace {

// Overrides one callback, so its callbacks() mask must equal cb_update alone; the counter shows
// how often it was visited.
class OnlyUpdate : public Behaviour {
public:
    int updates = 0;
    void update() override { ++updates; }
};

// Overrides nothing, so its mask must be 0.
class Plain : public Component {};

}  // namespace

// Disabling b1 and deactivating c inside the load callback takes effect before creation: b1 gets
// awake without enable, and c1 gets nothing until its object is activated.
TEST_F(EngineTest, LoadCreatesInSceneOrderAndStartsAfterEveryCreation) {
    Journal& j = journal;
    load([&](Scene&, Engine& e) {
        GameObject& a = e.create_object("a");
        a.add_component<Recorder>(&j, "a1");
        a.add_component<Recorder>(&j, "a2");
        GameObject& b = e.create_object("b", &a.transform());
        b.add_component<Recorder>(&j, "b1")->set_enabled(false);
        GameObject& c = e.create_object("c");
        c.set_active(false);
        c.add_component<Recorder>(&j, "c1");
    });
    // Awake and enable come as a pair for each component: a1 is enabled before a2 wakes.
    EXPECT_EQ(j, (Journal{"a1.awake", "a1.enable", "a2.awake", "a2.enable", "b1.awake"}));
    j.clear();
    engine.step(0.02);
    EXPECT_EQ(j, (Journal{"a1.start", "a2.start", "a1.fixed", "a2.fixed", "a1.update", "a2.update", "a1.late", "a2.late"}));

    // An object activated later is created then, and starts before its first per-frame step.
    j.clear();
    // The second argument lets find reach an inactive object; b, further down, is active and needs
    // no flag.
    GameObject* c = engine.find("c", true);
    ASSERT_NE(c, nullptr);
    c->set_active(true);
    EXPECT_EQ(j, (Journal{"c1.awake", "c1.enable"}));
    j.clear();
    engine.step(0.02);
    EXPECT_EQ(only(j, "start"), Journal{"c1.start"});
    // Start must come first in the whole frame, ahead of the fixed step as well as the update.
    EXPECT_EQ(j.front(), "c1.start");

    // A component that was disabled at load starts when first enabled.
    j.clear();
    engine.find("b")->get_component<Recorder>()->set_enabled(true);
    EXPECT_EQ(j, Journal{"b1.enable"});
    engine.step(0.02);
    EXPECT_EQ(only(j, "start"), Journal{"b1.start"});
}

TEST_F(EngineTest, ObjectActivatedDuringUpdateStartsNextFrameBeforeItsUpdate) {
    Journal& j = journal;
    GameObject* late = nullptr;
    load([&](Scene&, Engine& e) {
        late = &e.create_object("late");
        late->set_active(false);
        late->add_component<Recorder>(&j, "late");
        auto* trigger = e.create_object("trigger").add_component<Recorder>(&j, "t");
        // The done flag lives in the mutable lambda, so only the first update activates the
        // object.
        trigger->on_note = [&, done = false](const std::string& what) mutable {
            if (what == "update" && !done) {
                done = true;
                late->set_active(true);
            }
        };
    });
    engine.step(dt);
    // The object wakes inside set_active, in the middle of the frame, yet gets no late call in
    // that frame because it has not started.
    EXPECT_EQ(j, (Journal{"t.awake", "t.enable", "t.start", "t.update", "late.awake", "late.enable", "t.late"}));
    j.clear();
    engine.step(dt);
    EXPECT_EQ(without(j, "fixed"), (Journal{"late.start", "t.update", "late.update", "t.late", "late.late"}));
}

// The parent's switch leaves the child's own flag true and only changes its state in the
// hierarchy. Both directions notify parent before child, and reactivation brings no second awake.
TEST_F(EngineTest, DeactivationDisablesTheSubtreeAndReactivationDoesNotRecreate) {
    Journal& j = journal;
    GameObject& parent = engine.create_object("p");
    parent.add_component<Recorder>(&j, "p");
    GameObject& child = engine.create_object("c", &parent.transform());
    child.add_component<Recorder>(&j, "c");
    frames(1);
    j.clear();
    parent.set_active(false);
    EXPECT_FALSE(child.active_in_hierarchy());
    EXPECT_TRUE(child.active_self());
    EXPECT_EQ(j, (Journal{"p.disable", "c.disable"}));
    frames(1);
    EXPECT_EQ(j.size(), 2u);  // inactive objects get no per-frame callbacks
    j.clear();
    parent.set_active(true);
    EXPECT_EQ(j, (Journal{"p.enable", "c.enable"}));
}

TEST_F(EngineTest, OnlyOverridingComponentsAreVisited) {
    GameObject& o = engine.create_object("o");
    auto* u = o.add_component<OnlyUpdate>();
    o.add_component<Plain>();
    EXPECT_EQ(u->callbacks(), static_cast<std::uint32_t>(cb_update));
    EXPECT_EQ(o.get_component<Plain>()->callbacks(), 0u);
    frames(3);
    EXPECT_EQ(u->updates, 3);
    u->set_enabled(false);
    frames(2);
    EXPECT_EQ(u->updates, 3);
    u->set_enabled(true);
    frames(1);
    EXPECT_EQ(u->updates, 4);
}

TEST_F(EngineTest, DestructionIsDeferredAndReferencesReadAbsent) {
    Journal& j = journal;
    GameObject& o = engine.create_object("doomed");
    auto* r = o.add_component<Recorder>(&j, "d");
    GameObject& child = engine.create_object("child", &o.transform());
    Ref<GameObject> obj_ref(&o);
    Ref<Recorder> comp_ref(r);
    Ref<GameObject> child_ref(&child);
    frames(1);
    j.clear();
    engine.destroy(&o);
    EXPECT_TRUE(obj_ref);  // still there until the end of the frame
    EXPECT_TRUE(o.destroy_pending());
    frames(1);
    // The doomed object still gets its update and late call in the frame that removes it, then
    // disable before destroy.
    EXPECT_EQ(without(j, "fixed"), (Journal{"d.update", "d.late", "d.disable", "d.destroy"}));
    EXPECT_FALSE(obj_ref);
    EXPECT_EQ(comp_ref.get(), nullptr);
    EXPECT_FALSE(child_ref);
    EXPECT_EQ(engine.find("doomed"), nullptr);
}

TEST_F(EngineTest, DestroyingAComponentKeepsItsObject) {
    Journal& j = journal;
    GameObject& o = engine.create_object("o");
    auto* r = o.add_component<Recorder>(&j, "r");
    Ref<Recorder> ref(r);
    frames(1);
    engine.destroy(r);
    engine.destroy(&o.transform());  // refused: transforms go with their object
    frames(1);
    EXPECT_FALSE(ref);
    // The one component left is the transform, which components() counts too.
    EXPECT_EQ(o.components().size(), 1u);
    EXPECT_EQ(only(j, "destroy"), Journal{"r.destroy"});
}

TEST_F(EngineTest, TimedDestroyWaitsForGameTime) {
    GameObject& o = engine.create_object("o");
    Ref<GameObject> ref(&o);
    engine.destroy(&o, 0.5f);
    frames(29);  // 0.483 s
    EXPECT_TRUE(ref);
    // 31 frames make about 0.517 s. Frame 30 falls right on the 0.5 s limit, where rounding could
    // decide, so it is not checked.
    frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, AddingAComponentToALiveObjectCreatesItAtOnce) {
    Journal& j = journal;
    GameObject& o = engine.create_object("o");
    frames(1);
    o.add_component<Recorder>(&j, "n");
    EXPECT_EQ(j, (Journal{"n.awake", "n.enable"}));
    frames(1);
    // Entries 0 and 1 are the awake and enable from the add, so index 2 is the first event of the
    // next frame.
    EXPECT_EQ(j[2], "n.start");
}

TEST_F(EngineTest, ReparentingCannotMakeALoop) {
    LogCapture cap;
    GameObject& a = engine.create_object("a");
    GameObject& b = engine.create_object("b", &a.transform());
    EXPECT_FALSE(a.transform().set_parent(&b.transform()));
    EXPECT_TRUE(cap.contains("loop"));
    EXPECT_EQ(a.transform().parent(), nullptr);
}

// 31 is the highest layer accepted. 32 and -1 each log a line and leave the layer at 31.
TEST_F(EngineTest, LayersOutsideTheRangeAreRefused) {
    LogCapture cap;
    GameObject& a = engine.create_object("a");
    a.set_layer(31);
    a.set_layer(32);
    a.set_layer(-1);
    EXPECT_EQ(a.layer(), 31);
    EXPECT_EQ(cap.count("layer"), 2);
}

namespace {
struct Counting : EngineSystem {
    int updates = 0;
    void after_update() override { ++updates; }
};
// Adds Counting from its own hook until the lookup finds it, so later frames add nothing; the cap
// of eight ends the loop even if the lookup keeps failing.
struct Spawning : EngineSystem {
    void after_update() override {
        // The first use of a module adds its system from inside another system's hook.
        for (int i = 0; i < 8 && !engine().system<Counting>(); ++i) engine().add_system<Counting>();
    }
};
}  // namespace

TEST_F(EngineTest, SystemsCanBeAddedFromInsideASystemHook) {
    engine.add_system<Spawning>();
    frames(3);
    ASSERT_NE(engine.system<Counting>(), nullptr);
    EXPECT_EQ(engine.system<Counting>()->updates, 3);  // runs in the frame it was added
}
