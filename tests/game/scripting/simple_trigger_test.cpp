// The trigger volume component: its filter by tag and layer, the one remembered object, the
// delayed raise without a collider, and its set-up at the first frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scripting/zu_simple_trigger.h"
#include "scripting_fixture.h"

using namespace vt;
using namespace vt::game::ZU;

namespace {

using Lines = std::vector<std::string>;

class SimpleTriggerTest : public test::ScriptingTest {
protected:
    ZU_SimpleTrigger& zone(bool filter = true, LayerMask mask = LayerMask::of_layer(0)) {
        GameObject& o = engine.create_object("Zone");
        auto* t = o.add_component<ZU_SimpleTrigger>();
        t->useFilter = filter;
        t->layerToDetect = mask;
        record(t->onTriggerEnter, "enter");
        record(t->onTriggerExit, "exit");
        return *t;
    }
};

TEST_F(SimpleTriggerTest, TheFilterPassesOnlyListedTagsOnMaskLayers) {
    struct Case {
        const char* what;
        bool filter;
        std::vector<std::string> tags;
        std::uint32_t mask;
        std::string tag;
        int layer;
        bool passes;
    } cases[] = {
        {"defaults: empty mask", true, {"Player"}, 0u, "Player", 0, false},
        {"layer in mask", true, {"Player"}, 1u << 0, "Player", 0, true},
        {"other layers of the mask", true, {"Player"}, (1u << 4) | (1u << 13), "Player", 13, true},
        {"layer not in mask", true, {"Player"}, 1u << 4, "Player", 5, false},
        {"letter case differs", true, {"Player"}, 1u << 0, "player", 0, false},
        {"second tag of the list", true, {"Enemy", "Player"}, 1u << 0, "Player", 0, true},
        {"untagged", true, {"Player"}, 1u << 0, "Untagged", 0, false},
        {"layer 31, every layer in mask", true, {"Player"}, 0xFFFFFFFFu, "Player", 31, false},
        {"layer 30, every layer in mask", true, {"Player"}, 0xFFFFFFFFu, "Player", 30, true},
        {"filter off: anything", false, {"Player"}, 0u, "Rock", 31, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load([](Scene&, Engine&) {});
        journal.clear();
        ZU_SimpleTrigger& t = zone(c.filter, LayerMask(c.mask));
        t.tagsToDetect = c.tags;
        GameObject& v = walker("V", c.tag, c.layer);
        steps(1);

        enter(v);
        EXPECT_EQ(t.inCollision, c.passes);
        EXPECT_EQ(t.other.get(), c.passes ? v.get_component<Collider>() : nullptr);
        leave(v);
        EXPECT_FALSE(t.inCollision);
        EXPECT_EQ(t.other.get(), nullptr);
        EXPECT_EQ(journal, c.passes ? (Lines{"enter:V", "exit:V"}) : Lines{});
    }
}

TEST_F(SimpleTriggerTest, AFilteredTriggerHoldsTheFirstObjectUntilItLeaves) {
    ZU_SimpleTrigger& t = zone();
    GameObject& a = walker("A");
    GameObject& b = walker("B");
    steps(1);

    // B comes and goes while A is held: nothing of B is heard.
    enter(a);
    enter(b);
    leave(b);
    EXPECT_EQ(t.other.get(), a.get_component<Collider>());
    EXPECT_TRUE(t.inCollision);
    leave(a);
    EXPECT_EQ(journal, (Lines{"enter:A", "exit:A"}));
    EXPECT_EQ(t.other.get(), nullptr);

    // A leaves first: the memory is empty, so B's later exit is accepted although its enter was not.
    journal.clear();
    enter(a);
    enter(b);
    leave(a);
    leave(b);
    EXPECT_EQ(journal, (Lines{"enter:A", "exit:A", "exit:B"}));
    EXPECT_FALSE(t.inCollision);
}

TEST_F(SimpleTriggerTest, TheNextObjectIsAcceptedOnceTheRememberedOneIsDestroyed) {
    ZU_SimpleTrigger& t = zone();
    GameObject& a = walker("A");
    GameObject& b = walker("B");
    steps(1);
    enter(a);
    engine.destroy(&a);
    steps(1);
    EXPECT_EQ(t.other.get(), nullptr);
    enter(b);
    EXPECT_EQ(journal, (Lines{"enter:A", "exit:A", "enter:B"}));
    EXPECT_EQ(t.other.get(), b.get_component<Collider>());

    // A remembered collider that is destroyed unheard counts as absent all the same.
    journal.clear();
    GameObject& ghost = walker("Ghost");
    t.other = ghost.get_component<Collider>();
    engine.destroy(&ghost);
    steps(1);
    leave(b);
    GameObject& c = walker("C");
    enter(c);
    EXPECT_EQ(journal, (Lines{"exit:B", "enter:C"}));
}

TEST_F(SimpleTriggerTest, WithoutTheFilterEveryEnterOverwritesAndEveryExitClears) {
    ZU_SimpleTrigger& t = zone(false, LayerMask());
    GameObject& a = walker("A", "Rock");
    GameObject& b = walker("B", "Tree", 31);
    steps(1);
    enter(a);
    enter(b);
    EXPECT_EQ(t.other.get(), b.get_component<Collider>());
    leave(a);  // A was not the one remembered: cleared anyway
    EXPECT_EQ(t.other.get(), nullptr);
    EXPECT_FALSE(t.inCollision);
    leave(b);
    EXPECT_EQ(journal, (Lines{"enter:A", "enter:B", "exit:A", "exit:B"}));
}

TEST_F(SimpleTriggerTest, TriggerEventWithoutColliderRaisesTheEnterHalfASecondOfGameTimeLater) {
    ZU_SimpleTrigger& t = zone();
    steps(1);

    // Nothing remembered: the argument is absent.
    t.TriggerEventWithoutCollider();
    seconds(0.48);
    EXPECT_TRUE(journal.empty());
    seconds(0.04);
    EXPECT_EQ(journal, (Lines{"enter:none"}));
    EXPECT_FALSE(t.inCollision);

    // Paused it waits, and goes on counting when the game goes on.
    journal.clear();
    t.TriggerEventWithoutCollider();
    seconds(0.3);
    engine.time().set_time_scale(0.f);
    seconds(10);
    EXPECT_TRUE(journal.empty());
    engine.time().set_time_scale(1.f);
    seconds(0.18);
    EXPECT_TRUE(journal.empty());
    seconds(0.04);
    EXPECT_EQ(journal, (Lines{"enter:none"}));

    // With an object held, it is passed on, and the memory is left as it was.
    GameObject& a = walker("A");
    enter(a);
    journal.clear();
    t.TriggerEventWithoutCollider();
    seconds(0.52);
    EXPECT_EQ(journal, (Lines{"enter:A"}));
    EXPECT_EQ(t.other.get(), a.get_component<Collider>());
    EXPECT_TRUE(t.inCollision);
}

TEST_F(SimpleTriggerTest, TheFirstFrameMakesItsBoxATriggerAndClearsTheFlag) {
    // A box of the designer's, set solid: switched to a trigger. Without one, a box is added.
    GameObject& own = engine.create_object("Own");
    own.add_component<BoxCollider>()->set_trigger(false);
    auto* t = own.add_component<ZU_SimpleTrigger>();
    t->inCollision = true;
    GameObject& bare = engine.create_object("Bare");
    bare.add_component<ZU_SimpleTrigger>();
    ASSERT_NE(bare.get_component<BoxCollider>(), nullptr);
    EXPECT_FALSE(bare.get_component<BoxCollider>()->is_trigger());
    steps(1);
    EXPECT_TRUE(own.get_component<BoxCollider>()->is_trigger());
    EXPECT_TRUE(bare.get_component<BoxCollider>()->is_trigger());
    EXPECT_FALSE(t->inCollision);
    EXPECT_EQ(own.components().size(), 3u);  // the designer's box is kept, none added
}

}  // namespace
