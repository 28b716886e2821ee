/*
 * Runs the navigation system through whole scenes: colliders marked with a NavMeshSource become
 * the mesh when a scene finishes loading, and agents walk on it as frames pass. Tests create their
 * objects inside the load callback, then query navigation() or step frames and look at where an
 * agent ended up. The mesh is a snapshot, replaced by an explicit rebuild or by the next scene
 * load. Tests that set a destination during the load add the system beforehand, so that it is
 * there to take the request.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/reflect/scene_loader.h"
#include "nav_fixture.h"

using namespace vt;
using vt::test::EngineTest;

namespace {

// Leaves height out, because the mesh surface may lie a little above or below the collider it came
// from.
float flat_distance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Takes the full size of the box, unlike NavMeshBuilder::add_box, which takes half extents.
GameObject& box(Engine& e, const char* name, const Vec3& center, const Vec3& size, NavArea area, Transform* parent = nullptr) {
    GameObject& o = e.create_object(name, parent);
    o.transform().set_position(center);
    o.add_component<BoxCollider>()->set_size(size);
    o.add_component<NavMeshSource>()->area = area;
    return o;
}

GameObject& floor_box(Engine& e, float half = 15) {
    // One metre thick and centred at y = -0.5, which puts the walking surface at y = 0.
    return box(e, "floor", {0, -0.5f, 0}, {2 * half, 1, 2 * half}, NavArea::walkable);
}

// Heads for a point from the moment it is created, before the scene has its mesh.
class EagerWalker : public Behaviour {
public:
    Vec3 target{0.0f};
    bool accepted = false;
    // Needs a NavAgent on the same object, as the result of the lookup is used unchecked.
    void awake() override { accepted = get_component<NavAgent>()->set_destination(target); }
};

class NavSceneTest : public EngineTest {
protected:
    NavAgent& agent(Engine& e, const Vec3& at, const char* name = "agent") {
        GameObject& o = e.create_object(name);
        o.transform().set_position(at);
        return *o.add_component<NavAgent>();
    }
    // Whether a straight walk from one side of the map to the other is blocked (the path is longer).
    bool blocks_straight_walk() {
        NavPath path;
        // A partial path counts as blocked too; its length alone could be short enough to look
        // like a free walk.
        if (navigation().find_path({0, 0, -8}, {0, 0, 8}, path) != NavPathStatus::complete) return true;
        // The straight walk is 16 m, and the extra half metre absorbs small deviations.
        return path.length() > 16.5f;
    }
};

TEST_F(NavSceneTest, MeshIsBuiltFromTheMarkedCollidersWhenTheSceneLoads) {
    NavAgent* walker = nullptr;
    load([&](Scene&, Engine& e) {
        floor_box(e);
        box(e, "wall", {0, 1.5f, 0}, {12, 3, 1}, NavArea::obstacle);
        walker = &agent(e, {0, 0, -5});
    });
    ASSERT_NE(navigation().mesh(), nullptr);
    ASSERT_TRUE(walker->is_on_nav_mesh());
    ASSERT_TRUE(walker->set_destination({0, 0, 5}));
    // The path is worked out as frames run, so the distance is read only after one has passed.
    frames(1);
    // The wall reaches x = 6, so the way round is at least 2 * hypot(6, 5), about 15.6 m, less
    // what one frame has covered.
    EXPECT_GT(walker->remaining_distance(), 15.0f);
    frames(60 * 10);
    EXPECT_LT(flat_distance(walker->transform().position(), {0, 0, 5}), 0.05f);
}

TEST_F(NavSceneTest, MeshCollidersGiveWorldSpaceTriangles) {
    load([&](Scene&, Engine& e) {
        auto tri = std::make_shared<TriangleMesh>();
        tri->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        tri->indices = {0, 2, 1, 0, 3, 2};
        GameObject& deck = e.create_object("deck");
        deck.transform().set_position({100, 4, 0});
        deck.transform().set_local_scale({2, 1, 1});  // 20 x 10 m
        deck.add_component<MeshCollider>()->set_mesh(tri);
        // No area is set here: a source marks its collider as walkable by default.
        deck.add_component<NavMeshSource>();
    });
    Vec3 p;
    // x = 108 is on the deck only if the scale was applied. Unscaled it would end at 105, scaled
    // it reaches 110.
    ASSERT_TRUE(navigation().nearest_point({108, 4, 3}, p, 0.5f));
    EXPECT_NEAR(p.y, 4.0f, 0.15f);
    // The deck ends at z = 5, so this point is 3 m off it with a search of 1 m.
    EXPECT_FALSE(navigation().nearest_point({100, 4, 8}, p, 1.0f));
}

TEST_F(NavSceneTest, OnlyStaticEnabledSolidCollidersCount) {
    struct Case {
        const char* name;
        std::function<void(GameObject& wall)> change;
        bool blocks;
    };
    // The wall is as wide as the floor, so it blocks whenever it counts. Marked walkable it still
    // does, because its 3 m sides cannot be climbed.
    const Case cases[] = {
        {"plain obstacle", [](GameObject&) {}, true},
        {"trigger", [](GameObject& w) { w.get_component<BoxCollider>()->set_trigger(true); }, false},
        {"disabled collider", [](GameObject& w) { w.get_component<BoxCollider>()->set_enabled(false); }, false},
        {"inactive object", [](GameObject& w) { w.set_active(false); }, false},
        {"moved by a body", [](GameObject& w) { w.add_component<RigidBody>(); }, false},
        {"kinematic body", [](GameObject& w) { w.add_component<RigidBody>()->set_kinematic(true); }, false},
        {"marked walkable", [](GameObject& w) { w.get_component<NavMeshSource>()->area = NavArea::walkable; }, true},
        {"unmarked", nullptr, false},
    };
    for (const Case& c : cases) {
        load([&](Scene&, Engine& e) {
            floor_box(e);
            // A null change stands for the unmarked case, where the same wall is made without a
            // NavMeshSource.
            if (c.change) {
                c.change(box(e, "wall", {0, 1.5f, 0}, {30, 3, 1}, NavArea::obstacle));
            } else {
                GameObject& w = e.create_object("wall");
                w.transform().set_position({0, 1.5f, 0});
                w.add_component<BoxCollider>()->set_size({30, 3, 1});
            }
        });
        EXPECT_EQ(blocks_straight_walk(), c.blocks) << c.name;
    }
}

TEST_F(NavSceneTest, NearestSourceDecidesTheArea) {
    load([&](Scene&, Engine& e) {
        GameObject& level = e.create_object("level");
        // The ground has no source of its own and is covered by this one through include_children.
        level.add_component<NavMeshSource>()->include_children = true;
        GameObject& ground = e.create_object("ground", &level.transform());
        ground.transform().set_position({0, -0.5f, 0});
        ground.add_component<BoxCollider>()->set_size({30, 1, 30});
        // Also below the level, but its own source is nearer and makes it an obstacle.
        box(e, "wall", {0, 1.5f, 0}, {30, 3, 1}, NavArea::obstacle, &level.transform());
    });
    ASSERT_NE(navigation().mesh(), nullptr);
    EXPECT_TRUE(blocks_straight_walk());
    NavPath path;
    // The wall spans the full 30 m of the floor, so there is no way round and the path stops in
    // front of it.
    EXPECT_EQ(navigation().find_path({0, 0, -8}, {0, 0, 8}, path), NavPathStatus::partial);
}

TEST_F(NavSceneTest, SceneWithoutWalkableGeometryKeepsAgentsWhereTheyAre) {
    engine.add_system<NavigationSystem>();  // there before the load: the mesh comes when it ends
    LogCapture cap;
    NavAgent* a = nullptr;
    EagerWalker* w = nullptr;
    load([&](Scene&, Engine& e) {
        // The scene does have a marked collider, only none that is walkable.
        box(e, "crate", {0, 1, 0}, {2, 2, 2}, NavArea::obstacle);
        a = &agent(e, {3, 0, 3});
        w = a->game_object().add_component<EagerWalker>();
    }, "Empty");
    EXPECT_TRUE(w->accepted);  // while loading, the mesh was still to come
    // The request accepted during the load must be dropped once it is clear that no mesh will
    // come, or the agent would wait forever.
    EXPECT_FALSE(a->path_pending());
    EXPECT_FALSE(a->has_path());
    EXPECT_EQ(cap.count("navigation"), 1);
    EXPECT_TRUE(cap.contains("scene \"Empty\" has no walkable geometry; its agents stay where they are"));
    EXPECT_EQ(navigation().mesh(), nullptr);
    // The load is over, so there is no mesh left to wait for and the same call is now refused.
    EXPECT_FALSE(a->set_destination({-3, 0, -3}));
    frames(60);
    EXPECT_EQ(a->transform().position(), Vec3(3, 0, 3));
    // Neither the refused destination nor 60 frames without a mesh may repeat the message.
    EXPECT_EQ(cap.count("navigation"), 1);
}

TEST_F(NavSceneTest, DestinationSetWhileTheSceneLoadsIsKept) {
    engine.add_system<NavigationSystem>();  // there before the load: the mesh comes when it ends
    EagerWalker* w = nullptr;
    load([&](Scene&, Engine& e) {
        floor_box(e);
        NavAgent& a = agent(e, {-5, 0, 0});
        w = a.game_object().add_component<EagerWalker>();
        // Still in time although the component was added first: awake runs only after the build
        // function has returned.
        w->target = {5, 0, 2};
    });
    EXPECT_TRUE(w->accepted);
    auto* a = w->get_component<NavAgent>();
    // The mesh exists now, but no frame has run yet to work out the path.
    EXPECT_TRUE(a->path_pending());
    frames(60 * 5);
    EXPECT_LT(flat_distance(a->transform().position(), {5, 0, 2}), 0.05f);
}

TEST_F(NavSceneTest, MeshChangesOnlyWhenRebuilt) {
    GameObject* wall = nullptr;
    load([&](Scene&, Engine& e) {
        floor_box(e);
        wall = &box(e, "wall", {0, 1.5f, 0}, {30, 3, 1}, NavArea::obstacle);
    });
    EXPECT_TRUE(blocks_straight_walk());
    // At z = 40 the wall stands well clear of the floor, which ends at z = 15.
    wall->transform().set_position({0, 1.5f, 40});
    frames(2);
    // Moving a collider leaves the mesh as it was, even after frames have passed.
    EXPECT_TRUE(blocks_straight_walk());
    EXPECT_TRUE(navigation().rebuild());
    EXPECT_FALSE(blocks_straight_walk());
}

TEST_F(NavSceneTest, EachSceneGetsItsOwnMeshAndSurvivingAgentsWalkOnIt) {
    NavAgent* keeper = nullptr;
    engine.set_build_list({
        SceneDefinition{"first", [&](Scene&, Engine& e) {
            floor_box(e);
            keeper = &agent(e, {0, 0, 0}, "keeper");
            agent(e, {2, 0, 0}, "local");
        }},
        SceneDefinition{"second", [&](Scene&, Engine& e) { box(e, "floor", {50, -0.5f, 0}, {20, 1, 20}, NavArea::walkable); }},
    });
    engine.load_scene_now(0);
    engine.dont_destroy_on_load(keeper->game_object());
    EXPECT_EQ(navigation().agent_count(), 2);
    keeper->transform().set_position({50, 0, 0});  // where the next scene's floor is
    // Unlike load_scene_now this only requests the load; the frame after it carries it out.
    engine.load_scene(1);
    frames(1);
    // The local agent went with its scene, the keeper stayed registered.
    EXPECT_EQ(navigation().agent_count(), 1);
    ASSERT_TRUE(keeper->is_on_nav_mesh());
    Vec3 p;
    // The new floor starts at x = 40, so an answer here would come from the first scene's mesh.
    EXPECT_FALSE(navigation().nearest_point({0, 0, 0}, p, 2.0f));
    ASSERT_TRUE(keeper->set_destination({55, 0, 5}));
    frames(60 * 4);
    EXPECT_LT(flat_distance(keeper->transform().position(), {55, 0, 5}), 0.05f);
}

TEST_F(NavSceneTest, AgentsAndSourcesComeFromSceneFiles) {
    // The scene text is passed in directly, so the folder need not exist.
    auto library = std::make_shared<ContentLibrary>("/nonexistent");
    Problems problems;
    auto staged = library->stage_scene_text(R"({"name": "Field", "objects": [
        {"name": "Level", "components": [{"type": "NavMeshSource", "fields": {"area": "obstacle", "include_children": true}}]},
        {"name": "Guard", "components": [{"type": "NavAgent",
            "fields": {"speed": 5, "angular_speed": 360, "acceleration": 20, "stopping_distance": 1.5,
                       "auto_braking": false, "radius": 0.4, "height": 1.8, "update_rotation": false}}]}
    ]})", "field.json", problems);
    // On failure this prints the first problem found, if there is one.
    ASSERT_TRUE(staged) << (problems.empty() ? "" : problems.front().message);
    load([&](Scene&, Engine& e) { staged->build(e); });
    auto* source = engine.find("Level")->get_component<NavMeshSource>();
    ASSERT_NE(source, nullptr);
    // The area is given as a name in the file and has to arrive as the enum value.
    EXPECT_EQ(source->area, NavArea::obstacle);
    EXPECT_TRUE(source->include_children);
    auto* a = engine.find("Guard")->get_component<NavAgent>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->speed, 5.0f);
    EXPECT_EQ(a->angular_speed, 360.0f);
    EXPECT_EQ(a->acceleration, 20.0f);
    EXPECT_EQ(a->stopping_distance, 1.5f);
    EXPECT_FALSE(a->auto_braking);
    EXPECT_EQ(a->radius, 0.4f);
    EXPECT_EQ(a->height, 1.8f);
    EXPECT_FALSE(a->update_rotation);
}

}  // namespace
