// The solid collision component: the hit counter that holds its events back, the filter with its
// one remembered contact, the debug lines, and its set-up at the first frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/scripting/zu_simple_collision.h"
#include "scripting_fixture.h"

using namespace vt;
using namespace vt::game::ZU;

namespace {

using Lines = std::vector<std::string>;

class SimpleCollisionTest : public test::ScriptingTest {
protected:
    // The layer mask is set to layer 0 by default because an empty one accepts nothing, while the
    // fixture's balls are on layer 0. The pad stays at the origin, where touch and touch_below
    // expect it.
    ZU_SimpleCollision& pad(int hit_points = 0, LayerMask mask = LayerMask::of_layer(0), bool filter = true) {
        GameObject& o = engine.create_object("Pad");
        auto* c = o.add_component<ZU_SimpleCollision>();
        c->HitPoints = hit_points;
        c->layerToDetect = mask;
        c->useFilter = filter;
        record(c->onCollisionEnter, "enter");
        record(c->onCollisionExit, "exit");
        return *c;
    }
    // The pad's top and bottom faces, for two balls at once.
    void touch_below(GameObject& o) { place(o, Vec3(0.f, -0.98f, 0.f)); }
};

// An accepted begin or end lowers the counter by one; after that the event is raised if the
// counter is at 0 or below. The filter therefore guards the counter, not the events: with -5 and
// an empty mask every contact is heard although none is counted.
TEST_F(SimpleCollisionTest, TheCounterHoldsTheEventsBackUntilItIsUsedUp) {
    struct Case {
        const char* what;
        int hit_points;
        std::uint32_t mask;
        Lines heard;  // over two touches
        int left;
    } cases[] = {
        // Nothing passes the default filter, and with the counter at 0 every contact is heard.
        {"default counter and mask", 0, 0u, {"enter:B", "exit:B", "enter:B", "exit:B"}, 0},
        // begin (2), end (1), begin (0) raises the enter, end (-1) the exit.
        {"three hit points", 3, 1u, {"enter:B", "exit:B"}, -1},
        {"one hit point", 1, 1u, {"enter:B", "exit:B", "enter:B", "exit:B"}, -3},
        {"counter never lowered by a failing contact", 3, 0u, {}, 3},
        {"already below zero", -5, 0u, {"enter:B", "exit:B", "enter:B", "exit:B"}, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene removes the pad and ball of the row before. The journal is cleared after
        // it, so anything raised while the old scene goes away does not count.
        load([](Scene&, Engine&) {});
        journal.clear();
        ZU_SimpleCollision& p = pad(c.hit_points, LayerMask(c.mask));
        GameObject& b = ball("B");
        steps(1);
        for (int i = 0; i < 2; ++i) {
            touch(b);
            // Only an accepted contact is remembered, so in the rows with an empty mask an event
            // can be heard while the memory stays empty.
            EXPECT_EQ(p.inCollision, c.mask != 0);
            EXPECT_EQ(p.other.has_value(), c.mask != 0);
            leave(b);
            EXPECT_FALSE(p.inCollision);
            EXPECT_FALSE(p.other.has_value());
        }
        EXPECT_EQ(journal, c.heard);
        EXPECT_EQ(p.HitPoints, c.left);
    }
}

TEST_F(SimpleCollisionTest, AFilteredPadCountsOnlyTheRememberedContact) {
    ZU_SimpleCollision& p = pad(2);
    GameObject& a = ball("A");
    GameObject& b = ball("B");
    steps(1);
    touch(a);  // accepted: 1
    // Has to stop the test when nothing is remembered, since the next lines look inside the
    // optional.
    ASSERT_TRUE(p.other.has_value());
    EXPECT_EQ(p.other->game_object.get(), &a);
    EXPECT_EQ(p.other->collider.get(), a.get_component<Collider>());
    EXPECT_EQ(p.other->rigid_body.get(), a.get_component<RigidBody>());
    touch_below(b);  // A is remembered: not counted
    leave(b);        // not the remembered object: not counted
    // The journal alone would not show enough: the counter is what tells that B's begin and end
    // were both ignored, as counting them would have left -1.
    EXPECT_EQ(p.HitPoints, 1);
    EXPECT_TRUE(journal.empty());
    leave(a);  // accepted: 0, and the exit is heard
    // The exit is heard without an enter before it, because A's begin came while the counter still
    // stood at 1. Listeners cannot count on the two coming in pairs.
    EXPECT_EQ(journal, (Lines{"exit:A"}));
    EXPECT_EQ(p.HitPoints, 0);
    EXPECT_FALSE(p.other.has_value());
}

TEST_F(SimpleCollisionTest, WithoutTheFilterEveryBeginOverwritesAndEveryEndClears) {
    // With the filter off, neither the empty mask nor the tags and layer 31 below keep a contact
    // from being counted.
    ZU_SimpleCollision& p = pad(2, LayerMask(), false);
    GameObject& a = ball("A", "Rock");
    GameObject& b = ball("B", "Tree", 31);
    steps(1);
    touch(a);        // 1
    touch_below(b);  // 0: heard
    EXPECT_EQ(p.other->game_object.get(), &b);
    leave(a);  // -1, clears B's memory
    EXPECT_FALSE(p.other.has_value());
    // B has not left yet, as the journal shows. Without the filter the flag therefore only tells
    // which came last, a begin or an end, not whether something still touches the pad.
    EXPECT_FALSE(p.inCollision);
    EXPECT_EQ(journal, (Lines{"enter:B", "exit:A"}));
    EXPECT_EQ(p.HitPoints, -1);
}

TEST_F(SimpleCollisionTest, ADestroyedRememberedObjectEndsItsContactAndFreesThePad) {
    ZU_SimpleCollision& p = pad(0);
    GameObject& a = ball("A");
    GameObject& b = ball("B");
    steps(1);
    touch(a);
    engine.destroy(&a);
    // One step is needed for the destruction to take effect and for the end of the contact to
    // reach the pad.
    steps(1);
    EXPECT_FALSE(p.other.has_value());
    EXPECT_FALSE(p.inCollision);
    touch(b);
    EXPECT_EQ(p.other->game_object.get(), &b);
    EXPECT_EQ(journal, (Lines{"enter:A", "exit:A", "enter:B"}));
    // Three accepted events from 0: A's begin, the end caused by its destruction, and B's begin.
    EXPECT_EQ(p.HitPoints, -3);
}

TEST_F(SimpleCollisionTest, DebugWritesEveryBeginAndEnd) {
    // With the counter at 5 and nothing able to lower it, no event can be raised, so the lines
    // come from Debug alone.
    ZU_SimpleCollision& p = pad(5, LayerMask());  // nothing accepted, nothing raised
    GameObject& b = ball("Crate", "Untagged");
    steps(1);
    LogCapture cap;
    touch(b);
    leave(b);
    EXPECT_EQ(cap.count("Collision"), 0);
    p.Debug = true;
    touch(b);
    leave(b);
    // Compares the whole log, so the first, silent touch must have left no line of any kind
    // either.
    EXPECT_EQ(cap.lines(), (Lines{"Crate Collision Enter", "Crate Collision Exit"}));
    EXPECT_TRUE(journal.empty());
}

TEST_F(SimpleCollisionTest, TheFirstFrameMakesItsBoxSolidAndClearsTheFlag) {
    GameObject& own = engine.create_object("Own");
    own.add_component<BoxCollider>()->set_trigger(true);
    auto* c = own.add_component<ZU_SimpleCollision>();
    // Set by hand to stand for a value left on before the start; the first frame must clear it.
    c->inCollision = true;
    GameObject& bare = engine.create_object("Bare");
    bare.add_component<ZU_SimpleCollision>();
    steps(1);
    EXPECT_FALSE(own.get_component<BoxCollider>()->is_trigger());
    EXPECT_FALSE(c->inCollision);
    ASSERT_NE(bare.get_component<BoxCollider>(), nullptr);
    // The count shows that the box already there was switched over and no second one was added,
    // unlike on the bare object, which had none.
    EXPECT_EQ(own.components().size(), 3u);
}

}  // namespace
