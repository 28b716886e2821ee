/*
 * Walks agents over small meshes built in each test and checks where they end up, what path state
 * they report and how they respond to being stopped, moved, copied or left without a mesh. A test
 * builds its world first, then creates agents, sets a destination and runs frames; the path is
 * worked out in a later frame, not in the call that sets it. Until then path_pending is true and
 * the remaining distance is infinite, so waiting code checks both. Positions are compared with
 * tolerances while an agent walks, and exactly where it must not move at all.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "nav_fixture.h"

using namespace vt;
using vt::test::add_block;
using vt::test::add_floor;
using vt::test::NavTest;

namespace {

// Leaves height out, because the walked surface may lie up to a quarter of a unit off the floor in
// these tests.
float flat_distance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Walks an agent through points in turn, cyclically, in the way the game's patrol does: braking off,
// the next point once the path is ready and less than half a metre of it is left.
class PatrolFixture : public Behaviour {
public:
    std::vector<Vec3> points;
    int next = 0;
    // The index of each point handed out, in order, so the test can check both the cycle and the
    // moment of each hand-over.
    std::vector<int> issued;
    NavAgent* agent = nullptr;

    void start() override {
        agent = get_component<NavAgent>();
        agent->auto_braking = false;
        go_next();
    }
    void update() override {
        // An agent without a path reports a remaining distance of 0, so a patrol that has no
        // points yet tries again in every frame.
        if (!agent->path_pending() && agent->remaining_distance() < 0.5f) go_next();
    }
    void go_next() {
        // Returns before the modulo below, which would divide by zero on an empty list.
        if (points.empty()) return;
        agent->set_destination(points[static_cast<std::size_t>(next)]);
        issued.push_back(next);
        next = (next + 1) % static_cast<int>(points.size());
    }
};

TEST_F(NavTest, WalksAroundAWallToTheDestination) {
    world([](NavMeshBuilder& b) {
        add_floor(b, 15);
        add_block(b, {-6, -0.5f}, {6, 0.5f});
    });
    NavAgent& a = agent({0, 0, -5});
    ASSERT_TRUE(a.is_on_nav_mesh());
    ASSERT_TRUE(a.set_destination({0, 0, 5}));
    // Setting a destination only asks for a path; the next frame works it out.
    EXPECT_TRUE(a.path_pending());
    EXPECT_TRUE(std::isinf(a.remaining_distance()));
    frames(1);
    EXPECT_FALSE(a.path_pending());
    EXPECT_TRUE(a.has_path());
    EXPECT_EQ(a.path_status(), NavPathStatus::complete);
    const float first = a.remaining_distance();
    NavPath path;
    // Fills a path of the caller's own, so the walk under test is not disturbed.
    a.calculate_path({0, 0, 5}, path);
    EXPECT_NEAR(first, path.length(), 0.05f);
    // The straight line is 10, but the wall blocks it. Touching the wall's corners would take 2 *
    // hypot(6, 4.5) + 1 = 16, so a length under 15 would mean a path through the wall.
    EXPECT_GT(first, 15.0f);

    // The remaining distance may rise by no more than 0.05 from one frame to the next, which
    // catches an agent that turns back or plans a longer way.
    float last = first, min_clearance = 100;
    Transform& t = a.transform();
    for (int i = 0; i < 60 * 15; ++i) {
        frames(1);
        const Vec3 p = t.position();
        // Clearance from the wall's outline.
        const float dx = std::max(std::abs(p.x) - 6.0f, 0.0f), dz = std::max(std::abs(p.z) - 0.5f, 0.0f);
        // Each offset is 0 while the agent is level with the wall on that axis. At (7, 0, 0.9)
        // they are 1 and 0.4, a clearance of about 1.08.
        min_clearance = std::min(min_clearance, std::hypot(dx, dz));
        EXPECT_LE(a.remaining_distance(), last + 0.05f) << "frame " << i;
        last = a.remaining_distance();
        EXPECT_NEAR(p.y, 0.0f, 0.25f);
    }
    EXPECT_GT(min_clearance, 0.3f);
    EXPECT_LT(flat_distance(t.position(), {0, 0, 5}), 0.05f);
    EXPECT_NEAR(a.remaining_distance(), 0.0f, 0.05f);
    EXPECT_FALSE(a.path_pending());
    EXPECT_LT(glm::length(a.velocity()), 0.01f);
    // It faces where it walked last (towards +z, coming round the wall's end).
    EXPECT_GT(t.forward().z, 0.0f);
}

TEST_F(NavTest, PatrolCyclesThroughItsPoints) {
    world([](NavMeshBuilder& b) {
        add_floor(b, 15);
        // The block lies on the straight line from the third point, (-5, 5), back to the first,
        // (5, -5), so each round includes a detour.
        add_block(b, {-1, -1}, {1, 1});
    });
    NavAgent& a = agent({-5, 0, -5});
    auto* patrol = a.game_object().add_component<PatrolFixture>();
    // Set before the first frame runs, so the patrol has its points when it needs them.
    patrol->points = {{5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    std::vector<Vec3> reached;
    for (int i = 0; i < 60 * 30; ++i) {
        const std::size_t before = patrol->issued.size();
        frames(1);
        // The first destination is given out before any point has been reached, so it is skipped.
        // Entry i of reached then belongs to point i % 3.
        if (patrol->issued.size() > before && before > 0) reached.push_back(a.transform().position());
    }
    // Seven destinations mean six points reached, which is two full rounds.
    ASSERT_GE(patrol->issued.size(), 7u);
    for (std::size_t i = 0; i < patrol->issued.size(); ++i) EXPECT_EQ(patrol->issued[i], static_cast<int>(i % 3));
    // Each point was within half a metre when the next was issued.
    for (std::size_t i = 0; i < reached.size(); ++i)
        EXPECT_LT(glm::distance(reached[i], patrol->points[i % 3]), 0.6f) << "hand-over " << i;
}

TEST_F(NavTest, AutoBrakingDecidesTheSpeedNearTheDestination) {
    world([](NavMeshBuilder& b) { add_floor(b, 15); });
    struct Case {
        bool braking;
        float min_fraction, max_fraction;  // of the top speed, half a metre before the end
    };
    for (const Case c : {Case{true, 0.0f, 0.5f}, Case{false, 0.9f, 1.1f}}) {
        NavAgent& a = agent({-8, 0, 0});
        a.auto_braking = c.braking;
        ASSERT_TRUE(a.set_destination({4, 0, 0}));
        // Stops in the first frame with less than half a unit left, so the speed is read at the
        // same place for both cases.
        ASSERT_TRUE(run_until([&] { return !a.path_pending() && a.remaining_distance() < 0.5f; }, 10));
        const float fraction = glm::length(a.velocity()) / a.speed;
        EXPECT_GE(fraction, c.min_fraction) << "braking " << c.braking;
        EXPECT_LE(fraction, c.max_fraction) << "braking " << c.braking;
        // The object is gone only after a frame has run, so one is run before the next agent
        // starts from the same spot.
        engine.destroy(&a.game_object());
        frames(1);
    }
}

TEST_F(NavTest, StoppingDistanceEndsThePathEarly) {
    world([](NavMeshBuilder& b) { add_floor(b, 15); });
    NavAgent& a = agent({-8, 0, 0});
    a.stopping_distance = 2;
    ASSERT_TRUE(a.set_destination({6, 0, 0}));
    frames(60 * 8);
    EXPECT_NEAR(a.transform().position().x, 4.0f, 0.15f);
    EXPECT_LT(glm::length(a.velocity()), 0.01f);
    // The distance is still measured to the destination, not to the stopping point: the agent
    // halts at x = 4 with 2 left to x = 6.
    EXPECT_NEAR(a.remaining_distance(), 2.0f, 0.15f);
}

TEST_F(NavTest, DisabledAgentStopsAtOnceAndResumesWhenEnabled) {
    world([](NavMeshBuilder& b) { add_floor(b, 15); });
    NavAgent& a = agent({-8, 0, 0});
    ASSERT_TRUE(a.set_destination({8, 0, 0}));
    frames(60);
    const Vec3 held = a.transform().position();
    // Shows that the agent was really walking, or standing still afterwards would prove nothing.
    ASSERT_GT(held.x, -6.0f);
    const float left = a.remaining_distance();
    a.set_enabled(false);
    // Disabling clears the velocity in the call itself, without a frame and without braking.
    EXPECT_EQ(glm::length(a.velocity()), 0.0f);
    frames(60);
    EXPECT_EQ(a.transform().position(), held);
    EXPECT_FLOAT_EQ(a.remaining_distance(), left);
    // Refused while disabled, and the old destination stays: once enabled, the agent still walks
    // to (8, 0, 0).
    EXPECT_FALSE(a.set_destination({0, 0, 8}));
    a.set_enabled(true);
    frames(60 * 8);
    EXPECT_LT(flat_distance(a.transform().position(), {8, 0, 0}), 0.05f);

    // The same through the object's active flag.
    ASSERT_TRUE(a.set_destination({-8, 0, 0}));
    frames(60);
    const Vec3 held2 = a.transform().position();
    a.game_object().set_active(false);
    frames(30);
    EXPECT_EQ(a.transform().position(), held2);
    a.game_object().set_active(true);
    frames(60 * 8);
    EXPECT_LT(flat_distance(a.transform().position(), {-8, 0, 0}), 0.05f);
}

TEST_F(NavTest, DestinationOffTheMeshGoesToTheNearestReachablePoint) {
    world([](NavMeshBuilder& b) {
        add_floor(b, 10);
        add_block(b, {2, -2}, {6, 2});
        add_floor(b, 3, {0, 0, 20});  // an island, out of reach
    });
    // The mesh ends half a unit short of edges and blocks, so the floor edge at 10 gives 9.5 and
    // the crate side at 2 gives 1.5. The crate's centre is equally far from its four sides; the
    // one facing the agent is expected.
    struct Case {
        const char* name;
        Vec3 target;
        Vec3 expect;
        float tolerance;
    };
    const Case cases[] = {
        {"beyond the edge", {16, 0, -3}, {9.5f, 0, -3}, 0.3f},
        {"inside a crate", {4, 0, 0}, {1.5f, 0, 0}, 0.3f},
        {"on an island", {0, 0, 20}, {0, 0, 9.5f}, 0.4f},
    };
    for (const Case& c : cases) {
        NavAgent& a = agent({-5, 0, 0}, c.name);
        ASSERT_TRUE(a.set_destination(c.target)) << c.name;
        frames(60 * 10);
        EXPECT_LT(flat_distance(a.transform().position(), c.expect), c.tolerance)
            << c.name << ": at " << a.transform().position().x << "," << a.transform().position().z;
        // Measured to the end of the path actually walked, not to the point that was asked for.
        EXPECT_NEAR(a.remaining_distance(), 0.0f, 0.05f) << c.name;
        engine.destroy(&a.game_object());
        frames(1);
    }
    // Too far from any mesh point: refused, the agent keeps what it had.
    NavAgent& a = agent({-5, 0, 0});
    EXPECT_FALSE(a.set_destination({0, 0, 80}));
    EXPECT_FALSE(a.has_path());
    // No path reads as 0, unlike a pending one, which reads as infinite.
    EXPECT_EQ(a.remaining_distance(), 0.0f);
}

TEST_F(NavTest, TimeScaleZeroFreezesAgents) {
    world([](NavMeshBuilder& b) { add_floor(b, 15); });
    NavAgent& a = agent({-8, 0, 0});
    NavAgent& b = agent({8, 0, 0});
    ASSERT_TRUE(a.set_destination({8, 0, 3}));
    frames(30);
    engine.time().set_time_scale(0);
    // Accepted while time stands still, but the path stays pending until time runs again.
    ASSERT_TRUE(b.set_destination({-8, 0, 3}));
    const Vec3 pa = a.transform().position(), pb = b.transform().position();
    frames(120);
    // Compared exactly: no drift is allowed while frozen.
    EXPECT_EQ(a.transform().position(), pa);
    EXPECT_EQ(b.transform().position(), pb);
    EXPECT_TRUE(b.path_pending());
    engine.time().set_time_scale(1);
    frames(30);
    EXPECT_GT(a.transform().position().x, pa.x + 0.5f);
    EXPECT_LT(b.transform().position().x, pb.x - 0.5f);
}

TEST_F(NavTest, AgentsWithOneDestinationDoNotStack) {
    world([](NavMeshBuilder& b) { add_floor(b, 15); });
    std::vector<NavAgent*> crowd;
    // Three columns and two rows, 1.5 apart. The division i / 3 must stay in integers: i = 4 gives
    // column 1 and row 1, which is (-6.5, -6.5).
    for (int i = 0; i < 6; ++i) crowd.push_back(&agent({-8.0f + static_cast<float>(i % 3) * 1.5f, 0, -8.0f + static_cast<float>(i / 3) * 1.5f}));
    for (NavAgent* a : crowd) ASSERT_TRUE(a->set_destination({5, 0, 5}));
    frames(60 * 15);
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        EXPECT_LT(flat_distance(crowd[i]->transform().position(), {5, 0, 5}), 3.0f) << i;
        // Starts at i + 1, so each pair is compared once and no agent with itself.
        for (std::size_t j = i + 1; j < crowd.size(); ++j)
            EXPECT_GT(flat_distance(crowd[i]->transform().position(), crowd[j]->transform().position()), 0.8f)
                << i << " and " << j;
    }
}

TEST_F(NavTest, StoppedAgentBrakesAndKeepsItsPath) {
    world([](NavMeshBuilder& b) { add_floor(b, 15); });
    NavAgent& a = agent({-8, 0, 0});
    ASSERT_TRUE(a.set_destination({8, 0, 0}));
    frames(60);
    a.set_is_stopped(true);
    // Unlike disabling, this brakes over several frames, so the position to hold is taken only
    // after the agent has come to rest.
    frames(60);
    const Vec3 held = a.transform().position();
    frames(30);
    EXPECT_NEAR(flat_distance(a.transform().position(), held), 0.0f, 0.01f);
    EXPECT_TRUE(a.has_path());
    EXPECT_GT(a.remaining_distance(), 5.0f);
    a.set_is_stopped(false);
    frames(60 * 8);
    EXPECT_LT(flat_distance(a.transform().position(), {8, 0, 0}), 0.05f);
}

TEST_F(NavTest, WarpAndMovesByCodePlaceTheAgent) {
    world([](NavMeshBuilder& b) { add_floor(b, 15); });
    NavAgent& a = agent({-8, 0, 0});
    ASSERT_TRUE(a.set_destination({8, 0, 0}));
    frames(10);
    // Warp drops the path.
    ASSERT_TRUE(a.warp({0, 0.5f, 6}));
    EXPECT_FALSE(a.has_path());
    // The warp asked for a height of 0.5; the agent is set down on the mesh surface.
    EXPECT_NEAR(a.transform().position().y, 0.0f, 0.25f);
    frames(30);
    EXPECT_LT(flat_distance(a.transform().position(), {0, 0, 6}), 0.01f);
    // A refused warp leaves the agent where it was.
    EXPECT_FALSE(a.warp({40, 0, 0}));
    EXPECT_LT(flat_distance(a.transform().position(), {0, 0, 6}), 0.01f);

    // A move of the transform keeps the path and walks on from there.
    ASSERT_TRUE(a.set_destination({8, 0, 0}));
    frames(10);
    a.transform().set_position({0, 0, -6});
    frames(1);
    // The tolerance leaves room for the one frame of walking already done from the new place.
    EXPECT_LT(flat_distance(a.transform().position(), {0, 0, -6}), 0.2f);
    frames(60 * 6);
    EXPECT_LT(flat_distance(a.transform().position(), {8, 0, 0}), 0.05f);
}

TEST_F(NavTest, AgentOffTheMeshOrWithoutAMeshStaysPut) {
    world([](NavMeshBuilder& b) { add_floor(b, 5); });
    // Must exist before the agent is created, since the warning comes at creation.
    LogCapture cap;
    NavAgent& a = agent({30, 0, 0}, "stray");
    EXPECT_TRUE(cap.contains("'stray' is not on the navigation mesh"));
    EXPECT_FALSE(a.is_on_nav_mesh());
    EXPECT_FALSE(a.set_destination({0, 0, 0}));
    frames(30);
    EXPECT_EQ(a.transform().position(), Vec3(30, 0, 0));
    // Neither the refused destination nor the 30 frames repeat the warning.
    EXPECT_EQ(cap.count("not on the navigation mesh"), 1);
    // Moved onto the mesh by code, it is placed there.
    a.transform().set_position({2, 0, 2});
    frames(1);
    EXPECT_TRUE(a.is_on_nav_mesh());
    EXPECT_TRUE(a.set_destination({-2, 0, 2}));

    // A mesh with nothing walkable in it: the agents on the old one stay where they are.
    NavAgent& b = agent({0, 0, 0});
    ASSERT_TRUE(b.is_on_nav_mesh());
    NavMeshBuilder nothing;
    // Cleared so that the count below covers the failed build alone: one line, although two agents
    // lose their mesh.
    cap.clear();
    EXPECT_FALSE(nav->build(nothing));
    EXPECT_EQ(cap.lines().size(), 1u);
    // A failed build still takes the old mesh away.
    EXPECT_FALSE(b.is_on_nav_mesh());
    EXPECT_FALSE(b.set_destination({2, 0, 0}));
    frames(30);
    EXPECT_EQ(b.transform().position().x, 0.0f);
}

TEST_F(NavTest, RebuildKeepsAgentsWalking) {
    world([](NavMeshBuilder& b) { add_floor(b, 15); });
    NavAgent& a = agent({-8, 0, 0});
    ASSERT_TRUE(a.set_destination({8, 0, 0}));
    frames(60);
    NavMeshBuilder b;
    add_floor(b, 15);
    // Placed across the straight route along z = 0, so the old path can no longer be used.
    add_block(b, {1, -3}, {3, 3});
    ASSERT_TRUE(nav->build(b));
    EXPECT_TRUE(a.is_on_nav_mesh());
    // The destination survives the rebuild, and the path is planned again in a later frame.
    EXPECT_TRUE(a.path_pending());
    frames(60 * 8);
    EXPECT_LT(flat_distance(a.transform().position(), {8, 0, 0}), 0.05f);
}

TEST_F(NavTest, DestroyedAndCopiedAgents) {
    world([](NavMeshBuilder& b) { add_floor(b, 15); });
    NavAgent& a = agent({-8, 0, 0});
    ASSERT_TRUE(a.set_destination({8, 0, 0}));
    frames(30);
    GameObject* copy = engine.instantiate(a.game_object(), {-8, 0, 4}, kIdentity);
    auto* b = copy->get_component<NavAgent>();
    ASSERT_NE(b, nullptr);
    // The original is walking at this moment, but its path does not carry over; the copy counts as
    // an agent of its own and stays where it was put.
    EXPECT_FALSE(b->has_path());
    EXPECT_EQ(nav->agent_count(), 2);
    frames(30);
    EXPECT_NEAR(b->transform().position().x, -8.0f, 0.01f);
    engine.destroy(&a.game_object());
    frames(1);
    EXPECT_EQ(nav->agent_count(), 1);
    // The copy must go on working once the original has been destroyed.
    ASSERT_TRUE(b->set_destination({8, 0, 4}));
    frames(60 * 8);
    EXPECT_LT(flat_distance(b->transform().position(), {8, 0, 4}), 0.05f);
}

TEST_F(NavTest, QueriesForTheAiCode) {
    world([](NavMeshBuilder& b) {
        add_floor(b, 15);
        add_block(b, {-6, -0.5f}, {6, 0.5f});
    });
    Vec3 p;
    ASSERT_TRUE(nav->nearest_point({0, 3, -3}, p));
    EXPECT_NEAR(p.y, 0.0f, 0.25f);
    // The floor ends at z = 15, so the point lies 25 away, well past the limit of 5.
    EXPECT_FALSE(nav->nearest_point({0, 0, 40}, p, 5));
    NavAgent& a = agent({2, 0, -5});
    NavPath path, mine;
    EXPECT_EQ(nav->find_path(a.transform().position(), {2, 0, 5}, path), NavPathStatus::complete);
    EXPECT_EQ(a.calculate_path({2, 0, 5}, mine), NavPathStatus::complete);
    // With half a unit kept clear, the path must pass the wall's end at x = 6.5 or beyond, 4.5 to
    // the side of both ends. Each half is at least hypot(4.5, 5), about 6.73, so the whole is at
    // least 13.45, less 0.1 of slack.
    EXPECT_GT(path.length(), 2 * std::hypot(4.5f, 5.0f) - 0.1f);  // round the near end
    EXPECT_NEAR(mine.length(), path.length(), 1e-3);
    // Asking for a path, from the system or from the agent, does not set one on the agent.
    EXPECT_FALSE(a.has_path());
    EXPECT_EQ(nav->find_path({0, 0, -5}, {0, 0, 60}, path), NavPathStatus::invalid);
}

}  // namespace
