/*
 * Checks the axes and angles of a transform, how poses combine from parent to child, and how
 * children are ordered and found. Objects are created through the engine, and poses are compared
 * with a tolerance because they come from floating-point rotations. No frame is advanced: a
 * changed pose can be read back at once.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "support/engine_fixture.h"

using namespace vt;
using vt::test::EngineTest;

namespace {
void expect_near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(EngineTest, AxesFollowTheWorldConventions) {
    Transform& t = engine.create_object("t").transform();
    t.set_euler_angles({0, 90, 0});
    expect_near(t.forward(), {1, 0, 0});
    expect_near(t.right(), {0, 0, -1});
    t.set_euler_angles({90, 0, 0});  // positive pitch looks down
    expect_near(t.forward(), {0, -1, 0});
    t.set_euler_angles({30, 200, 10});
    expect_near(t.euler_angles(), {30, 200, 10}, 1e-3f);
    // Angles are reported from 0 up to 360, so -10 reads back as 350 and -90 as 270.
    t.set_euler_angles({-10, -90, 0});
    expect_near(t.euler_angles(), {350, 270, 0}, 1e-3f);
}

TEST_F(EngineTest, HierarchyComposesAndReparentingKeepsOrResetsTheWorldPose) {
    Transform& parent = engine.create_object("p").transform();
    parent.set_position({10, 0, 0});
    parent.set_euler_angles({0, 90, 0});
    parent.set_local_scale({2, 2, 2});
    Transform& child = engine.create_object("c", &parent).transform();
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees to (2, 0, 0) and moved by
    // the parent's position to (12, 0, 0).
    child.set_local_position({0, 0, 1});
    expect_near(child.position(), {12, 0, 0});
    expect_near(parent.transform_point({0, 0, 1}), {12, 0, 0});
    expect_near(parent.inverse_transform_point({12, 0, 0}), {0, 0, 1});
    // Directions ignore scale and position, vectors ignore only position: (0, 0, 1) gives length 1
    // here and length 2 for transform_vector.
    expect_near(parent.transform_direction({0, 0, 1}), {1, 0, 0});
    expect_near(parent.inverse_transform_direction({1, 0, 0}), {0, 0, 1});
    expect_near(parent.transform_vector({0, 0, 1}), {2, 0, 0});

    // Moving the parent moves the child (cached world pose is refreshed).
    parent.set_position({0, 5, 0});
    expect_near(child.position(), {2, 5, 0});

    child.set_parent(nullptr);  // keeps the world pose
    expect_near(child.position(), {2, 5, 0});
    // The child takes over the parent's scale of 2, as it would otherwise shrink in the world.
    expect_near(child.local_scale(), {2, 2, 2});
    // The old world position now counts as a local one: (2, 5, 0) scales to (4, 10, 0), turns to
    // (0, 10, -4) and lands at (0, 15, -4).
    child.set_parent(&parent, false);  // keeps the local pose
    expect_near(child.local_position(), {2, 5, 0});
    expect_near(child.position(), parent.transform_point({2, 5, 0}));
}

TEST_F(EngineTest, ChildrenInOrderAndFindByNameOrPath) {
    Transform& root = engine.create_object("root").transform();
    Transform& a = engine.create_object("a", &root).transform();
    Transform& b = engine.create_object("b", &root).transform();
    Transform& deep = engine.create_object("deep", &b).transform();
    EXPECT_EQ(root.child(0), &a);
    EXPECT_EQ(root.child(1), &b);
    // An index past the last child gives null.
    EXPECT_EQ(root.child(2), nullptr);
    EXPECT_EQ(root.find("b/deep"), &deep);
    EXPECT_EQ(root.find("deep"), nullptr);  // direct children only
    EXPECT_EQ(root.find("b/none"), nullptr);
    b.set_as_first_sibling();
    EXPECT_EQ(root.child(0), &b);
    EXPECT_EQ(a.sibling_index(), 1);
}

TEST_F(EngineTest, LookAtPointsForwardAtTheTarget) {
    Transform& t = engine.create_object("t").transform();
    t.set_position({1, 1, 1});
    t.look_at(glm::vec3(1, 1, 5));
    expect_near(t.forward(), {0, 0, 1});
    t.look_at(glm::vec3(-3, 1, 1));
    expect_near(t.forward(), {-1, 0, 0});
    expect_near(t.up(), {0, 1, 0});
    // The direction is parallel to the world's up axis, so a right axis cannot be derived from
    // those two. The length check below would catch a collapsed one.
    t.look_at(glm::vec3(1, 9, 1));  // straight up: still a valid rotation
    expect_near(t.forward(), {0, 1, 0});
    EXPECT_NEAR(glm::length(t.right()), 1.f, 1e-4f);
}
