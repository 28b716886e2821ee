/*
 * Builds navigation meshes straight from geometry in code, with no engine or scene, and checks the
 * paths and nearest points they return. Each test describes boxes or triangles to a
 * NavMeshBuilder, mostly through the local build helper, then queries the mesh that comes out. A
 * failed build gives a null pointer, so a test asserts on the mesh before it asks anything. The
 * refusal tests read the captured log too, since the reason for a failure appears only there.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include <functional>

#include "nav_geometry.h"

using namespace vt;
using vt::test::add_block;
using vt::test::add_floor;

namespace {

std::unique_ptr<NavMesh> build(const std::function<void(NavMeshBuilder&)>& geometry, NavMeshSettings s = {}) {
    NavMeshBuilder b;
    geometry(b);
    return b.build(s);
}

// True when the segment from a to b crosses the open rectangle [min, max] on the ground plane.
bool crosses(const Vec3& a, const Vec3& b, Vec2 min, Vec2 max) {
    // Tests 101 evenly spaced points, both ends included, so a crossing shorter than a hundredth
    // of the segment can slip between two of them.
    for (int i = 0; i <= 100; ++i) {
        const Vec3 p = glm::mix(a, b, static_cast<float>(i) / 100.0f);
        // The corners are Vec2, so their y is compared with world z. Points exactly on the border
        // count as outside.
        if (p.x > min.x && p.x < max.x && p.z > min.y && p.z < max.y) return true;
    }
    return false;
}

TEST(NavMesh, NearestPointLiesOnTheFloorWithinTheDistance) {
    auto mesh = build([](NavMeshBuilder& b) { add_floor(b, 10); });
    ASSERT_TRUE(mesh);
    Vec3 p;
    ASSERT_TRUE(mesh->nearest_point({3, 1.5f, -2}, 5, p));
    EXPECT_NEAR(p.x, 3, 1e-3);
    EXPECT_NEAR(p.y, 0, 0.25);
    EXPECT_NEAR(p.z, -2, 1e-3);
    // Beside the floor: the nearest point is on its edge, pulled in by the agent radius.
    ASSERT_TRUE(mesh->nearest_point({14, 0, 0}, 5, p));
    EXPECT_NEAR(p.x, 9.5f, 0.3f);
    // This point is 20 m beyond the edge at x = 10, four times the search distance.
    EXPECT_FALSE(mesh->nearest_point({30, 0, 0}, 5, p));
    EXPECT_FALSE(mesh->nearest_point({0, 0, 0}, -1, p));
}

TEST(NavMesh, PathGoesAroundAWall) {
    // The wall leaves 9 m of open floor past each end, so a complete path exists but cannot be
    // straight.
    const Vec2 wall_min(-6, -0.5f), wall_max(6, 0.5f);
    auto mesh = build([&](NavMeshBuilder& b) {
        add_floor(b, 15);
        add_block(b, wall_min, wall_max);
    });
    ASSERT_TRUE(mesh);
    NavPath path;
    ASSERT_EQ(mesh->find_path({0, 0, -5}, {0, 0, 5}, 2, path), NavPathStatus::complete);
    // Start, end and at least one turn at an end of the wall.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().z, -5, 1e-3);
    EXPECT_NEAR(path.corners.back().z, 5, 1e-3);
    // The footprint is widened by 0.2 m on each side, so a leg that only grazes the wall fails
    // too.
    for (std::size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(crosses(path.corners[i - 1], path.corners[i], wall_min - 0.2f, wall_max + 0.2f))
            << "leg " << i << ": " << path.corners[i - 1].x << "," << path.corners[i - 1].z << " -> " << path.corners[i].x << "," << path.corners[i].z;
    // Around an end of the wall: at least the two diagonals to the wall's end.
    EXPECT_GT(path.length(), 2 * std::hypot(6.0f, 5.0f));
}

TEST(NavMesh, UnreachablePointGivesAPartialPathToTheNearestReachablePoint) {
    // Two floors with a 4 m gap between them.
    auto mesh = build([](NavMeshBuilder& b) {
        // The floors cover x from -12 to -2 and from 2 to 12.
        add_floor(b, 5, {-7, 0, 0});
        add_floor(b, 5, {7, 0, 0});
    });
    ASSERT_TRUE(mesh);
    NavPath path;
    ASSERT_EQ(mesh->find_path({-7, 0, 0}, {7, 0, 0}, 2, path), NavPathStatus::partial);
    // The left floor ends at x = -2 and the mesh stops about half a metre short of it, level with
    // the target in z.
    EXPECT_NEAR(path.corners.back().x, -2.5f, 0.3f);
    EXPECT_NEAR(path.corners.back().z, 0, 0.3f);
    // Off the mesh altogether: no path.
    EXPECT_EQ(mesh->find_path({-7, 0, 0}, {0, 0, 40}, 2, path), NavPathStatus::invalid);
    // The same path object held the partial route a moment ago: a failed query has to empty it.
    EXPECT_TRUE(path.corners.empty());
}

TEST(NavMesh, ObstacleBoxBlocksItsWholeFootprint) {
    auto mesh = build([](NavMeshBuilder& b) {
        add_floor(b, 10);
        add_block(b, {-2, -2}, {2, 2}, 3);  // taller than the agent: no room inside either
        add_block(b, {4, 4}, {6, 6}, 0.5f); // a low crate: not walked on
    });
    ASSERT_TRUE(mesh);
    Vec3 p;
    EXPECT_FALSE(mesh->nearest_point({0, 0, 0}, 1.5f, p));
    EXPECT_FALSE(mesh->nearest_point({0, 3, 0}, 1.5f, p));
    // The crate spans 4 to 6, so the floor around it starts more than 1 m from its centre, out of
    // reach of a 0.8 m search.
    EXPECT_FALSE(mesh->nearest_point({5, 0.5f, 5}, 0.8f, p));
    ASSERT_TRUE(mesh->nearest_point({0, 0, 0}, 5, p));
    // For a square around the origin, the larger of |x| and |z| tells how far out a point lies: 2
    // m of block plus most of the agent radius.
    EXPECT_GE(std::max(std::abs(p.x), std::abs(p.z)), 2.3f);
}

TEST(NavMesh, WindingDoesNotMatterForWalkableTriangles) {
    const Vec3 quad[] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    for (bool flip : {false, true}) {
        NavMeshBuilder b;
        // The order 0, 2, 1 gives a normal along +y, and 0, 1, 2 gives one along -y.
        const std::vector<int> up = {0, 2, 1, 0, 3, 2}, down = {0, 1, 2, 0, 2, 3};
        EXPECT_EQ(b.add_triangles(quad, flip ? down : up, NavArea::walkable), 2u);
        auto mesh = b.build({});
        ASSERT_TRUE(mesh) << "flip " << flip;
        Vec3 p;
        EXPECT_TRUE(mesh->nearest_point({0, 0, 0}, 0.5f, p));
    }
}

TEST(NavMesh, TrianglesWithBadIndicesOrCornersAreLeftOut) {
    const Vec3 quad[] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, std::nanf(""), 0}};
    NavMeshBuilder b;
    LogCapture cap;
    // Of the five triangles, 0 3 7 points past the five corners, 0 -1 2 has a negative index and 0
    // 4 1 uses the NaN corner. The first and the last remain.
    EXPECT_EQ(b.add_triangles(quad, std::vector<int>{0, 2, 1, 0, 3, 7, 0, -1, 2, 0, 4, 1, 0, 3, 2}, NavArea::walkable), 2u);
    EXPECT_TRUE(cap.contains("3 of 5 triangles left out"));
    cap.clear();
    // Three indices make one triangle and the fourth is left over; the whole triangle is still
    // taken.
    EXPECT_EQ(b.add_triangles(quad, std::vector<int>{0, 2, 1, 0}, NavArea::walkable), 1u);
    EXPECT_TRUE(cap.contains("4 indices do not form whole triangles"));
    // The count runs on across calls: 2 + 1.
    EXPECT_EQ(b.triangle_count(), 3u);
    EXPECT_TRUE(b.build({}));
}

TEST(NavMesh, NothingWalkableGivesNoMesh) {
    struct Case {
        const char* name;
        std::function<void(NavMeshBuilder&)> geometry;
        const char* line;
    };
    const Case cases[] = {
        {"empty", [](NavMeshBuilder&) {}, "no walkable geometry"},
        {"obstacles only", [](NavMeshBuilder& b) { add_block(b, {0, 0}, {4, 4}); }, "no walkable geometry"},
        {"too steep", [](NavMeshBuilder& b) {
             // At 60 degrees the slab's broad faces are too steep, and the upper edge between them
             // is only 0.4 m wide.
             b.add_box({0, 0, 0}, {5, 0.2f, 5}, euler({60, 0, 0}), NavArea::walkable);
         }, "no surface is wide, flat and high enough"},
        {"no headroom", [](NavMeshBuilder& b) {
             add_floor(b, 5);
             // The ceiling reaches 1 m past the floor on each side, so no strip along the edge
             // keeps its headroom.
             b.add_box({0, 1.5f, 0}, {6, 0.1f, 6}, kIdentity, NavArea::obstacle);  // ceiling at 1.4 m
         }, "no surface is wide, flat and high enough"},
    };
    for (const Case& c : cases) {
        LogCapture cap;
        EXPECT_FALSE(build(c.geometry)) << c.name;
        // One failure gives one line, so a cause must not be reported a second time further up.
        EXPECT_EQ(cap.lines().size(), 1u) << c.name;
        EXPECT_TRUE(cap.contains(c.line)) << c.name;
    }
}

TEST(NavMesh, SettingsThatCannotBuildAreRefused) {
    struct Case {
        const char* name;
        std::function<void(NavMeshSettings&)> change;
    };
    const Case cases[] = {
        {"cell size", [](NavMeshSettings& s) { s.cell_size = 0; }},
        {"cell height", [](NavMeshSettings& s) { s.cell_height = -1; }},
        {"height", [](NavMeshSettings& s) { s.agent_height = 0; }},
        {"radius", [](NavMeshSettings& s) { s.agent_radius = std::nanf(""); }},
        {"slope", [](NavMeshSettings& s) { s.max_slope = 90; }},
        {"tile", [](NavMeshSettings& s) { s.tile_size = 1; }},
    };
    for (const Case& c : cases) {
        NavMeshSettings s;
        // One field changes per case and the rest keep their defaults, so the refusal can only
        // come from that field.
        c.change(s);
        LogCapture cap;
        EXPECT_FALSE(build([](NavMeshBuilder& b) { add_floor(b, 5); }, s)) << c.name;
        EXPECT_TRUE(cap.contains("settings refused")) << c.name;
    }
}

TEST(NavMesh, LargeMapIsTiledAndPathsCrossTiles) {
    auto mesh = build([](NavMeshBuilder& b) {
        add_floor(b, 100);
        // Five walls, 2 m thick, at x = -80, -40, 0, 40 and 80. Each leaves 40 m open at both ends
        // of the 200 m floor.
        for (int i = -80; i <= 80; i += 40) add_block(b, {float(i) - 1, -60}, {float(i) + 1, 60});
    });
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->tile_count(), 30);
    NavPath path;
    ASSERT_EQ(mesh->find_path({-95, 0, 0}, {95, 0, 0}, 2, path), NavPathStatus::complete);
    // 190 m is the straight distance, which the walls cut, so any real route is longer.
    EXPECT_GT(path.length(), 190.0f);
    EXPECT_NEAR(path.corners.back().x, 95, 1e-3);
}

}  // namespace
