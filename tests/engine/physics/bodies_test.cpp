// Rigid bodies: coming to rest, drag and the kinematic switch, forces, torques and their limits,
// transforms both ways, and colliders joining and leaving bodies.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "physics_fixture.h"

namespace vt::test {
namespace {

using Bodies = PhysicsTest;

// Reuses a body that is already there, as ball() may have added one and box() has not. Calling it
// again gives the same body, so tests also use it as a plain getter.
RigidBody& body_on(GameObject& o) {
    auto* b = o.get_component<RigidBody>();
    return b ? *b : *o.add_component<RigidBody>();
}

TEST_F(Bodies, ABoxFallingOntoABoxComesToRest) {
    ground();
    box("Crate", Vec3(0.f, 0.5f, 0.f));
    GameObject& falling = box("Falling", Vec3(0.1f, 4.f, 0.f));
    RigidBody& b = body_on(falling);
    // 0.4 s of free fall covers about 0.78 m, so the box should be near 3.2 by now.
    steps(20);
    EXPECT_LT(falling.transform().position().y, 3.5f);  // the body drives its transform
    steps(280);
    // The crate fills y from 0 to 1, so a unit box resting on it has its centre at 1.5.
    EXPECT_NEAR(falling.transform().position().y, 1.5f, 0.02f);
    EXPECT_LT(glm::length(b.velocity()), 0.05f);
    EXPECT_TRUE(b.is_sleeping());
    // The absolute value accepts a box that landed upside down; only a tilt fails.
    EXPECT_NEAR(std::abs(glm::dot(falling.transform().up(), Vec3(0.f, 1.f, 0.f))), 1.f, 1e-3f);
}

// Pieces held in place, released with drag, then with the drag taken off, as a vehicle breaking
// apart in two waves does.
TEST_F(Bodies, KinematicPiecesReleasedWithDragThenWithout) {
    // The pieces are 5 m apart so that they cannot touch, and high enough to meet nothing on the
    // way.
    GameObject& piece = box("Piece", Vec3(0.f, 50.f, 0.f));
    GameObject& free_piece = box("Free", Vec3(5.f, 50.f, 0.f));
    GameObject& second = box("Second", Vec3(10.f, 50.f, 0.f));
    RigidBody& p = body_on(piece);
    RigidBody& f = body_on(free_piece);
    RigidBody& s = body_on(second);
    for (RigidBody* b : {&p, &f, &s}) b->set_kinematic(true);
    p.set_drag(5.f);
    steps(30);
    // Compared exactly: a kinematic body must not drift at all under gravity.
    for (GameObject* o : {&piece, &free_piece, &second}) EXPECT_EQ(o->transform().position().y, 50.f);

    p.set_kinematic(false);
    f.set_kinematic(false);
    steps(23);  // 0.46 s
    float g = 9.81f, h = 0.02f;
    float terminal = g / 5.f + g * h;  // where v <- v / (1 + drag dt) + g dt settles
    EXPECT_LT(-p.velocity().y, terminal + 1e-3f);
    // With drag 5 and steps of 0.02 s, each step divides the gap to the terminal speed of about
    // 2.16 by 1.1. After 23 steps about 11% of it is left, so the speed is near 89% of terminal.
    EXPECT_GT(-p.velocity().y, 0.8f * terminal);
    EXPECT_NEAR(-f.velocity().y, g * 23 * h, 0.05f);
    EXPECT_EQ(second.transform().position().y, 50.f);

    // The drag comes off while the piece is moving: it keeps the speed it has and gains the full
    // 9.81 * 0.5 s, about 4.9, on top. The second piece gains the same from rest.
    p.set_drag(0.f);
    s.set_kinematic(false);
    float before = -p.velocity().y;
    steps(25);
    EXPECT_NEAR(-p.velocity().y - before, g * 25 * h, 0.05f);
    EXPECT_NEAR(-s.velocity().y, g * 25 * h, 0.05f);
}

TEST_F(Bodies, ForcesAndImpulsesByMode) {
    struct Case {
        ForceMode mode;
        float expected;  // speed after one step, for 10 units on a body of mass 2
    };
    // In numbers: a force gives 10 / 2 * 0.02 = 0.1, an acceleration ignores the mass and gives
    // 0.2, an impulse ignores the step and gives 5, and a velocity change ignores both and gives
    // 10.
    const Case cases[] = {
        {ForceMode::force, 10.f / 2.f * 0.02f},
        {ForceMode::acceleration, 10.f * 0.02f},
        {ForceMode::impulse, 10.f / 2.f},
        {ForceMode::velocity_change, 10.f},
    };
    float x = 0;
    for (const Case& c : cases) {
        // Each ball moves 5 m further along x, so those of earlier cases are not in the way.
        GameObject& o = ball("B", Vec3(x += 5.f, 0.f, 0.f));
        RigidBody& b = body_on(o);
        b.set_use_gravity(false);
        b.set_mass(2.f);
        b.add_force(Vec3(0.f, 0.f, 10.f), c.mode);
        steps(1);
        EXPECT_NEAR(b.velocity().z, c.expected, 1e-4f) << static_cast<int>(c.mode);
        steps(1);  // forces last one step, impulses are done
        EXPECT_NEAR(b.velocity().z, c.expected, 1e-4f) << static_cast<int>(c.mode);
    }
    LogCapture cap;
    // All four balls have this name and the same mass, so it does not matter which one is found.
    RigidBody& any = *engine.find("B")->get_component<RigidBody>();
    any.set_mass(0.f);
    EXPECT_TRUE(cap.contains("mass 0 refused"));
    // A refused mass leaves the previous one in place.
    EXPECT_EQ(any.mass(), 2.f);
}

TEST_F(Bodies, TorquesSpinWithinTheLimit) {
    GameObject& o = box("Spinner", Vec3(0.f));
    RigidBody& b = body_on(o);
    b.set_use_gravity(false);
    // Without this the spin would already have decayed a little when it is compared.
    b.set_angular_drag(0.f);
    // The body is not rotated yet, so its own y axis is also the world's.
    b.add_relative_torque(Vec3(0.f, 1.f, 0.f), ForceMode::velocity_change);
    steps(1);
    EXPECT_NEAR(b.angular_velocity().y, 1.f, 1e-3f);
    EXPECT_NEAR(b.angular_velocity().x, 0.f, 1e-4f);

    b.set_max_angular_velocity(10.f);
    b.add_torque(Vec3(500.f, 0.f, 0.f), ForceMode::impulse);
    steps(1);
    // The limit applies to the length of the whole vector, not to each axis, so the earlier spin
    // about y counts towards it.
    EXPECT_NEAR(glm::length(b.angular_velocity()), 10.f, 1e-3f);
    b.set_max_angular_velocity(2.f);
    // No step in between: lowering the limit cuts the current spin at once.
    EXPECT_NEAR(glm::length(b.angular_velocity()), 2.f, 1e-3f);

    // A push off the centre turns the body as well as moving it.
    GameObject& q = box("Pushed", Vec3(10.f, 0.f, 0.f));
    RigidBody& c = body_on(q);
    c.set_use_gravity(false);
    c.add_force_at_position(Vec3(0.f, 0.f, 1.f), Vec3(10.5f, 0.f, 0.f), ForceMode::impulse);
    steps(1);
    EXPECT_GT(c.velocity().z, 0.9f);
    EXPECT_LT(c.angular_velocity().y, -0.5f);  // +z pushed at +x turns about -y
    c.set_freeze_rotation(true);
    c.add_force_at_position(Vec3(0.f, 0.f, 1.f), Vec3(10.5f, 0.f, 0.f), ForceMode::impulse);
    steps(1);
    // Freezing has to remove the spin left from the first push as well as ignore the second one,
    // hence the exact zero.
    EXPECT_EQ(c.angular_velocity(), Vec3(0.f));
}

TEST_F(Bodies, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
    ground();
    GameObject& paddle = box("Paddle", Vec3(-2.f, 0.5f, 0.f));
    RigidBody& k = body_on(paddle);
    k.set_kinematic(true);
    GameObject& b = ball("Ball", Vec3(0.f, 0.5f, 0.f));
    steps(10);
    for (int i = 0; i < 50; ++i) {
        // 50 steps of 0.04 m take the paddle from x = -2 to 0 in one second, which is the 2 m/s
        // expected below.
        paddle.transform().translate(Vec3(0.04f, 0.f, 0.f), Space::world);
        steps(1);
    }
    EXPECT_NEAR(k.velocity().x, 2.f, 0.05f);  // from its motion
    EXPECT_NEAR(k.position().x, 0.f, 1e-3f);
    // The paddle's front face ends at x = 0.5 and the ball's radius is 0.5, so the pushed ball is
    // at about 1 or beyond. The 0.9 allows for slight overlap.
    EXPECT_GT(b.transform().position().x, 0.9f);

    // A dynamic body moved by hand is moved in the simulation too.
    b.transform().set_position(Vec3(5.f, 3.f, 5.f));
    steps(1);
    EXPECT_NEAR(b.transform().position().x, 5.f, 0.05f);
    // Gravity goes on from the new place, so one step later the ball is already a little below 3.
    EXPECT_LT(b.transform().position().y, 3.f);
}

TEST_F(Bodies, CollidersJoinAndLeaveBodiesWithTheirObjects) {
    GameObject& carrier = engine.create_object("Carrier");
    carrier.transform().set_position(Vec3(0.f, 10.f, 0.f));
    RigidBody& b = body_on(carrier);
    GameObject& cargo = box("Cargo", Vec3(3.f, 10.f, 0.f));
    auto* c = cargo.get_component<BoxCollider>();
    EXPECT_EQ(c->attached_rigid_body(), nullptr);

    // Reparenting keeps the cargo where it is in the world, 3 m to the side of the body that now
    // carries it.
    cargo.transform().set_parent(&carrier.transform());
    // The collider is checked against its new body only after a step has run.
    steps(1);
    EXPECT_EQ(c->attached_rigid_body(), &b);
    EXPECT_EQ(b.colliders().size(), 1u);
    steps(20);
    float fallen = cargo.transform().position().y;
    EXPECT_LT(fallen, 9.5f);
    RaycastHit hit;
    ASSERT_TRUE(queries().raycast(Vec3(3.f, 20.f, 0.f), Vec3(0.f, -1.f, 0.f), hit));
    // The ray comes from above and meets the top face, half a metre over the cargo's centre.
    EXPECT_NEAR(hit.point.y, fallen + 0.5f, 0.05f);  // the compound moved with the body
    EXPECT_EQ(hit.rigid_body, &b);

    cargo.transform().set_parent(nullptr);
    steps(10);
    EXPECT_EQ(c->attached_rigid_body(), nullptr);
    EXPECT_TRUE(b.colliders().empty());
    // Ten more steps would have carried it well down with the body; it stays near the height where
    // it was let go.
    EXPECT_NEAR(cargo.transform().position().y, fallen, 0.5f);  // left behind, static

    // Disabling a body leaves its colliders as static geometry where they are.
    GameObject& crate = box("Crate", Vec3(10.f, 0.f, 0.f));
    RigidBody& cb = body_on(crate);
    cb.set_use_gravity(false);
    cb.set_velocity(Vec3(1.f, 0.f, 0.f));
    steps(1);
    cb.set_enabled(false);
    EXPECT_EQ(crate.get_component<BoxCollider>()->attached_rigid_body(), nullptr);
    // One step at 1 m/s moved the crate by 0.02, and the ray aims at that place, not at the
    // starting one.
    EXPECT_TRUE(queries().raycast(Vec3(10.02f, 5.f, 0.f), Vec3(0.f, -1.f, 0.f), hit));
    EXPECT_EQ(hit.rigid_body, nullptr);
    cb.set_enabled(true);  // and its velocity is kept
    EXPECT_NEAR(cb.velocity().x, 1.f, 1e-5f);
    // Deactivating the whole object is a second way out of the simulation, and the velocity has to
    // survive that too. The collider must also find its way back to the same body.
    crate.set_active(false);
    crate.set_active(true);
    EXPECT_NEAR(cb.velocity().x, 1.f, 1e-5f);
    EXPECT_EQ(crate.get_component<BoxCollider>()->attached_rigid_body(), &cb);
}

TEST_F(Bodies, CopiesOfAnObjectGetTheirOwnBodyAndColliders) {
    ground();
    GameObject& original = ball("Shell", Vec3(0.f, 3.f, 0.f));
    RigidBody& ob = body_on(original);
    ob.set_mass(3.f);
    ob.set_drag(0.5f);
    ob.set_continuous(true);
    // The body and the collider are both changed before copying, so the copy has to take over
    // their current values.
    original.get_component<SphereCollider>()->set_radius(0.25f);
    GameObject* copy = engine.instantiate(original, Vec3(5.f, 6.f, 0.f), kIdentity);
    RigidBody& cb = body_on(*copy);
    EXPECT_EQ(cb.mass(), 3.f);
    EXPECT_EQ(cb.drag(), 0.5f);
    EXPECT_TRUE(cb.continuous());
    EXPECT_TRUE(cb.in_world());
    auto* cc = copy->get_component<SphereCollider>();
    EXPECT_EQ(cc->radius(), 0.25f);
    // Equal settings, but a component of its own; sharing the original's would tie the two shells
    // together.
    EXPECT_NE(cc->id(), original.get_component<SphereCollider>()->id());
    EXPECT_EQ(cc->attached_rigid_body(), &cb);
    steps(150);
    // Both rest with their centre one radius, 0.25, above the ground, which also shows that the
    // changed radius reached the simulation.
    EXPECT_NEAR(original.transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(copy->transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(copy->transform().position().x, 5.f, 0.05f);
    Vec3 mn, mx;
    ASSERT_TRUE(cc->world_bounds(mn, mx));
    EXPECT_NEAR(mn.y, 0.f, 0.03f);
    // As wide as the ball: twice the radius of 0.25.
    EXPECT_NEAR(mx.x - mn.x, 0.5f, 0.01f);
}

// The world copies only poses that changed since it last looked; every way of changing one must
// still reach it: written twice between steps, through a parent, on a body the last step moved.
TEST_F(Bodies, EveryChangedPoseReachesTheWorld) {
    GameObject& holder = engine.create_object("Holder");
    GameObject& wall = box("Wall", Vec3(0.f, 0.f, 5.f));
    wall.transform().set_parent(&holder.transform());
    GameObject& falling = box("Falling", Vec3(20.f, 10.f, 0.f));
    body_on(falling);
    steps(3);
    RaycastHit hit;
    ASSERT_TRUE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), hit));
    // The holder moves twice before the next step (the second time its child is already out of date).
    holder.transform().set_position(Vec3(0.f, 3.f, 0.f));
    holder.transform().set_position(Vec3(10.f, 0.f, 0.f));
    steps(1);
    EXPECT_FALSE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), hit));
    ASSERT_TRUE(queries().raycast(Vec3(10.f, 0.f, 0.f), Vec3(0.f, 0.f, 1.f), hit));
    EXPECT_EQ(&hit.collider->game_object(), &wall);
    // A falling body put back up twice by a script between steps starts again from the last place.
    falling.transform().set_position(Vec3(20.f, 30.f, 0.f));
    falling.transform().set_position(Vec3(20.f, 50.f, 0.f));
    steps(1);
    EXPECT_GT(falling.transform().position().y, 49.f);
}

TEST_F(Bodies, GravityIsTheWorldsAndCanBeSwitchedOffPerBody) {
    GameObject& a = ball("A", Vec3(0.f, 10.f, 0.f));
    GameObject& b = ball("B", Vec3(5.f, 10.f, 0.f));
    body_on(b).set_use_gravity(false);
    // Set after both balls exist, so it has to reach bodies already in the world.
    world().set_gravity(Vec3(0.f, -20.f, 0.f));
    steps(50);
    // One second at 20 m/s². There is no ground in this test, so nothing stops the fall.
    EXPECT_NEAR(body_on(a).velocity().y, -20.f, 0.05f);
    EXPECT_EQ(b.transform().position().y, 10.f);
    // The ball has been at rest until now, so another second brings it to the same 20 m/s.
    body_on(b).set_use_gravity(true);
    steps(50);
    EXPECT_NEAR(body_on(b).velocity().y, -20.f, 0.05f);
}

}  // namespace
}  // namespace vt::test
