/*
 * Checks the built-in meshes and the routine that repairs triangle order. Each named mesh is
 * fetched, its bounds are compared with a table, and its triangles go through expect_outward,
 * which also judges the repaired mesh of the orient_triangles test. Unknown names must give an
 * empty result.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/window/mesh_data.h"

namespace vt::window {
namespace {

// Seen from the side its normals point to, every triangle winds counter-clockwise on the screen.
void expect_outward(const MeshData& m, const char* name) {
    // With no indices the loop below would never run and the mesh would pass unchecked.
    ASSERT_FALSE(m.indices.empty()) << name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << name;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& c = m.vertices[m.indices[t + 2]];
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(face) < 1e-9f) continue;  // the poles' slivers
        // For (0,0,0), (1,0,0), (1,1,0) with normals (0,0,-1) the cross product is (0,0,1) and the
        // dot product -3, which passes. Swapping the last two corners gives +3 and fails.
        ASSERT_LT(glm::dot(face, a.normal + b.normal + c.normal), 0.f) << name << " triangle " << t / 3;
    }
}

TEST(BuiltinMeshes, HaveTheirSizesAndFaceOutwards) {
    struct Case {
        const char* name;
        Vec3 lo, hi;
    };
    const Case cases[] = {
        {"cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"capsule", {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}},
        {"cylinder", {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}},
        {"plane", {-5.f, 0.f, -5.f}, {5.f, 0.f, 5.f}},
        {"quad", {-0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}},
        {"cone", {-0.5f, 0.f, -0.5f}, {0.5f, 1.f, 0.5f}},
    };
    for (const Case& c : cases) {
        auto m = builtin_mesh(c.name);
        ASSERT_TRUE(m) << c.name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m->bounds_min()[k], c.lo[k], 1e-4f) << c.name << " axis " << k;
            EXPECT_NEAR(m->bounds_max()[k], c.hi[k], 1e-4f) << c.name << " axis " << k;
        }
        expect_outward(*m, c.name);
    }
    EXPECT_FALSE(builtin_mesh("teapot"));
    EXPECT_FALSE(builtin_mesh(""));
}

TEST(BuiltinMeshes, QuadFacesACameraLookingAlongZ) {
    auto q = builtin_mesh("quad");
    ASSERT_TRUE(q);
    for (const auto& v : q->vertices) EXPECT_EQ(v.normal, Vec3(0.f, 0.f, -1.f));
}

TEST(OrientTriangles, TurnsInwardTrianglesAndDropsBadIndices) {
    MeshData m;
    const Vec3 n{0.f, 0.f, -1.f};
    m.vertices = {{{0, 0, 0}, n, {}}, {{1, 0, 0}, n, {}}, {{1, 1, 0}, n, {}}};
    m.indices = {0, 2, 1,  // wound the wrong way
                 0, 1, 7,  // an index past the vertices
                 0, 1, 2};
    // One triangle is turned and another dropped, yet the expected result is 1, so the two are not
    // added together. Nine indices less the dropped three leave six.
    EXPECT_EQ(orient_triangles(m), 1);
    ASSERT_EQ(m.indices.size(), 6u);
    expect_outward(m, "fixture");
}

}  // namespace
}  // namespace vt::window
