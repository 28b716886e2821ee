/*
 * Tests how the engine loads scenes, finds objects, clones object trees and carries objects over
 * from one scene to the next. The tests drive the fixture's engine and step it with frames(n)
 * where work is deferred: load_scene and destroy take full effect only as a frame runs, while
 * load_scene_now loads within the call. The tests that check cloned references first store
 * visit_linker in the type registry, through which instantiate reaches the Ref fields of a Linker
 * and points them at the copies.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "support/engine_fixture.h"

using namespace vt;
using vt::test::EngineTest;

namespace {

class Weather : public Behaviour {
public:
    int id = 0;
};

// Holds one reference of each kind that cloning has to tell apart: an object, a component of its
// own type and an object outside the copied tree. value is plain data, copied as it is.
class Linker : public Behaviour {
public:
    Ref<GameObject> target;
    Ref<Linker> peer;
    Ref<GameObject> outside;
    int value = 0;
};

// The cast is unchecked, so this may be registered for Linker only. A new Ref field needs a line
// here, or the visitor never sees it and cannot redirect it to the copy.
void visit_linker(Component& c, const RefVisitor& visit) {
    auto& l = static_cast<Linker&>(c);
    visit(l.target);
    visit(l.peer);
    visit(l.outside);
}

}  // namespace

TEST_F(EngineTest, FullLoadsAreDeferredAndOutOfRangeIndicesAreRefused) {
    LogCapture cap;
    std::vector<std::string> built;
    std::vector<SceneDefinition> list;
    // i is captured by value because the builders run after this loop has ended; built is captured
    // by reference and records which of them really ran.
    for (int i = 0; i < 3; ++i)
        list.push_back({"s" + std::to_string(i), [&, i](Scene& s, Engine& e) {
                            built.push_back(s.name());
                            e.create_object("in " + std::to_string(i));
                        }});
    engine.set_build_list(list);
    EXPECT_TRUE(engine.load_scene_now(0));
    EXPECT_TRUE(engine.load_scene(2));
    EXPECT_EQ(engine.active_scene_index(), 0);  // not before the end of the frame
    frames(1);
    EXPECT_EQ(engine.active_scene_index(), 2);
    EXPECT_EQ(engine.active_scene()->name(), "s2");
    EXPECT_EQ(engine.find("in 0"), nullptr);
    EXPECT_NE(engine.find("in 2"), nullptr);
    // Three scenes make 0 to 2 the valid indices, so 3 and -1 lie just outside on either side.
    // Each refusal logs one line, hence the 2 below, and leaves scene 2 active.
    EXPECT_FALSE(engine.load_scene(3));
    EXPECT_FALSE(engine.load_scene(-1));
    frames(1);
    EXPECT_EQ(engine.active_scene_index(), 2);
    EXPECT_EQ(cap.count("cannot be loaded"), 2);
    EXPECT_TRUE(cap.contains("scene 2 \"s2\" loaded"));
    // s1 is absent: a builder runs when its scene is loaded, not when the list is set.
    EXPECT_EQ(built, (std::vector<std::string>{"s0", "s2"}));
}

TEST_F(EngineTest, AFreshEngineHasNoScenesUntilTheGameSetsThem) {
    LogCapture cap;
    EXPECT_TRUE(engine.build_list().empty());
    EXPECT_FALSE(engine.load_scene(0));
    EXPECT_FALSE(engine.load_scene_now(0));
    EXPECT_EQ(cap.count("cannot be loaded: the build list is empty"), 2);
    EXPECT_EQ(engine.active_scene_index(), -1);
}

TEST_F(EngineTest, TimeSinceLevelLoadRestartsAtEveryLoad) {
    engine.set_build_list({{"First", nullptr}, {"Second", nullptr}});
    dt = 0.1;
    frames(5);
    // The five frames before add up to 0.5 s. The load comes at the end of the next frame, so the
    // clock reads 0 after it, and three more frames of 0.1 s bring it to 0.3.
    engine.load_scene(1);
    frames(1);
    EXPECT_FLOAT_EQ(engine.time().time_since_level_load(), 0.f);
    frames(3);
    EXPECT_NEAR(engine.time().time_since_level_load(), 0.3f, 1e-5);
}

TEST_F(EngineTest, SearchesByTypeAndNameHonourTheActiveFlag) {
    GameObject& a = engine.create_object("a");
    auto* wa = a.add_component<Weather>();
    GameObject& b = engine.create_object("b");
    auto* wb = b.add_component<Weather>();
    b.set_active(false);
    EXPECT_EQ(engine.find_object_of_type<Weather>(), wa);
    std::vector<Weather*> all;
    // The true lets inactive objects in, so b's component is listed as well.
    engine.find_objects_of_type(all, true);
    EXPECT_EQ(all, (std::vector<Weather*>{wa, wb}));
    EXPECT_EQ(engine.find("b"), nullptr);
    EXPECT_EQ(engine.find("b", true), &b);
    a.set_active(false);
    EXPECT_EQ(engine.find_object_of_type<Weather>(), nullptr);
    EXPECT_EQ(engine.find_object_of_type<Weather>(true), wa);
}

TEST_F(EngineTest, SingletonSearchesAgainWhenItsInstanceIsDestroyed) {
    // A search that finds nothing must not be remembered, or the next call would miss wa.
    EXPECT_EQ(SceneSingleton<Weather>::instance(), nullptr);
    GameObject& a = engine.create_object("a");
    auto* wa = a.add_component<Weather>();
    EXPECT_EQ(SceneSingleton<Weather>::instance(), wa);
    auto* wb = engine.create_object("b").add_component<Weather>();
    EXPECT_EQ(SceneSingleton<Weather>::instance(), wa);  // cached
    engine.destroy(&a);
    EXPECT_EQ(SceneSingleton<Weather>::instance(), wb);  // pending destruction counts as gone
    frames(1);
    EXPECT_EQ(SceneSingleton<Weather>::instance(), wb);
}

TEST_F(EngineTest, InstantiateCopiesTheTreeAndRemapsInnerReferences) {
    TypeRegistry::instance().ensure<Linker>().visit_refs = &visit_linker;
    GameObject& elsewhere = engine.create_object("elsewhere");
    GameObject& root = engine.create_object("root");
    root.transform().set_position({1, 2, 3});
    root.set_tag("Enemy");
    root.set_layer(9);
    GameObject& arm = engine.create_object("arm", &root.transform());
    arm.transform().set_local_position({0, 1, 0});
    auto* l_root = root.add_component<Linker>();
    auto* l_arm = arm.add_component<Linker>();
    l_root->target = &arm;
    l_root->peer = l_arm;
    l_root->outside = &elsewhere;
    l_root->value = 7;
    l_arm->set_enabled(false);

    GameObject* copy = engine.instantiate(root, {10, 0, 0}, euler({0, 90, 0}));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "root(Clone)");
    EXPECT_EQ(copy->tag(), "Enemy");
    EXPECT_EQ(copy->layer(), 9);
    ASSERT_EQ(copy->transform().child_count(), 1);
    GameObject& arm_copy = copy->transform().child(0)->game_object();
    EXPECT_EQ(arm_copy.name(), "arm");
    auto* c_root = copy->get_component<Linker>();
    auto* c_arm = arm_copy.get_component<Linker>();
    EXPECT_EQ(c_root->value, 7);
    EXPECT_EQ(c_root->target.get(), &arm_copy);
    EXPECT_EQ(c_root->peer.get(), c_arm);
    EXPECT_EQ(c_root->outside.get(), &elsewhere);  // outside the tree: kept
    EXPECT_FALSE(c_arm->enabled());
    // The arm sits 1 above its root, and a turn about y leaves that offset alone, so a root copy
    // at (10, 0, 0) puts the arm at (10, 1, 0).
    glm::vec3 p = arm_copy.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    EXPECT_TRUE(c_root->awakened());
}

// A branching tree, copied under one of its own objects: every copy hangs under the copy of its
// original's parent (not under the last one made), references cross the branches to the copies,
// and the copy placed inside the original is not copied again.
TEST_F(EngineTest, InstantiateKeepsTheShapeOfABranchingTree) {
    // Set again here because this test may run alone, without the one above having filled the
    // registry.
    TypeRegistry::instance().ensure<Linker>().visit_refs = &visit_linker;
    GameObject& root = engine.create_object("root");
    GameObject& a = engine.create_object("a", &root.transform());
    GameObject& a1 = engine.create_object("a1", &a.transform());
    engine.create_object("a1x", &a1.transform());
    GameObject& b = engine.create_object("b", &root.transform());
    engine.create_object("b1", &b.transform());
    auto* l_b = b.add_component<Linker>();
    auto* l_a1 = a1.add_component<Linker>();
    l_b->target = &a1;
    l_b->peer = l_a1;

    // The parent b is itself part of the tree being copied, so a walk over its live children could
    // meet the clone. The quaternion takes w first: (1, 0, 0, 0) is no rotation.
    GameObject* copy = engine.instantiate(root, {0, 0, 0}, glm::quat(1, 0, 0, 0), &b.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(&copy->transform().parent()->game_object(), &b);
    // Takes itself as its first argument because a lambda cannot call itself by name. A leaf gives
    // its bare name, an object with children adds them in brackets: b with its one child gives
    // b(b1).
    auto shape = [](auto& self, const Transform& t) -> std::string {
        std::string s = t.game_object().name();
        if (t.child_count() == 0) return s;
        s += "(";
        for (int i = 0; i < t.child_count(); ++i) s += (i ? "," : "") + self(self, *t.child(i));
        return s + ")";
    };
    EXPECT_EQ(shape(shape, copy->transform()), "root(Clone)(a(a1(a1x)),b(b1))");
    EXPECT_EQ(shape(shape, root.transform()), "root(a(a1(a1x)),b(b1,root(Clone)(a(a1(a1x)),b(b1))))");
    GameObject& a1_copy = copy->transform().child(0)->child(0)->game_object();
    auto* c_b = copy->transform().child(1)->game_object().get_component<Linker>();
    ASSERT_NE(c_b, nullptr);
    EXPECT_EQ(c_b->target.get(), &a1_copy);
    EXPECT_EQ(c_b->peer.get(), a1_copy.get_component<Linker>());
}

TEST_F(EngineTest, CopiesOfStartedBehavioursLiveTheirOwnLives) {
    GameObject& original = engine.create_object("o");
    auto* counter = original.add_component<vt::test::Recorder>();
    frames(2);
    // The original has started by now; that state must not come along, or the copy would miss its
    // own start.
    GameObject* copy = engine.instantiate(original);
    auto* copy_counter = copy->get_component<vt::test::Recorder>();
    EXPECT_FALSE(copy_counter->started());
    std::vector<std::string> seen;
    copy_counter->on_note = [&](const std::string& what) { seen.push_back(what); };
    counter->on_note = [&](const std::string& what) { seen.push_back("original " + what); };
    frames(1);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "start"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "update"), seen.end());
    engine.destroy(copy);
    frames(1);
    // Earlier notes are dropped, so that the update found next comes from a frame run after the
    // copy was gone.
    seen.clear();
    frames(1);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "original update"), seen.end());
    // The hook refers to seen, which ends with this function while the fixture's engine still
    // holds the recorder.
    counter->on_note = nullptr;
}

TEST_F(EngineTest, ObjectsMarkedToSurviveWhileTheSceneIsBuiltAreCreatedWithIt) {
    vt::test::Recorder* r = nullptr;
    load([&](Scene&, Engine& e) {
        GameObject& keeper = e.create_object("keeper");
        r = keeper.add_component<vt::test::Recorder>(&journal, "k");
        // Marked while the builder still runs. The journal below must hold each callback once and
        // in order, so the change of scene neither repeats awake nor loses start.
        e.dont_destroy_on_load(keeper);
    });
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"k.awake", "k.enable", "k.start", "k.update", "k.late"}));
    EXPECT_EQ(engine.find("keeper")->scene(), &engine.persistent_scene());
    EXPECT_TRUE(r->started());
}

TEST_F(EngineTest, SurvivorsKeepTheirChildrenAcrossLoads) {
    engine.set_build_list({{"First", nullptr}, {"Second", nullptr}});
    GameObject& keeper = engine.create_object("keeper");
    engine.create_object("kid", &keeper.transform());
    // Only the parent is marked; kid survives because it hangs under it.
    engine.dont_destroy_on_load(keeper);
    ASSERT_TRUE(engine.load_scene_now(1));
    EXPECT_NE(engine.find("keeper"), nullptr);
    EXPECT_NE(engine.find("kid"), nullptr);
    EXPECT_EQ(engine.find("keeper")->scene(), &engine.persistent_scene());
}
