// Many colliders at one spot: joining the world does not test every collider already there, and
// the pairs that matter are still made; contacts are tracked for the objects that listen.
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace vt::test {
namespace {

using Crowding = PhysicsTest;

constexpr int kPile = 2000;

TEST_F(Crowding, StaticCollidersAtOneSpotJoinWithoutTestingEachOther) {
    // On one object, and one object each.
    GameObject& many = engine.create_object("Many");
    for (int i = 0; i < kPile; ++i) many.add_component<BoxCollider>();
    for (int i = 0; i < kPile; ++i) box("Pile", Vec3(0.f));
    world().sync_transforms();
    // Each collider may ask about a few others; asking about the pile would be millions.
    EXPECT_LT(world().pair_tests(), static_cast<std::uint64_t>(4 * kPile));

    // A body dropped onto the pile still lands on it, and leaving is as cheap as joining.
    GameObject& ball_object = ball("Ball", Vec3(0.f, 3.f, 0.f));
    steps(120);
    EXPECT_NEAR(ball_object.transform().position().y, 1.0f, 0.05f);
    const std::uint64_t before = world().pair_tests();
    engine.destroy(&many);
    steps(1);
    EXPECT_LT(world().pair_tests() - before, static_cast<std::uint64_t>(kPile));
}

TEST_F(Crowding, AStaticColliderPairsWithABodyAlreadyRestingWhereItAppears) {
    ground();
    GameObject& crate = box("Crate", Vec3(0.f, 0.5f, 0.f));
    RigidBody& body = *crate.add_component<RigidBody>();
    steps(150);
    ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    // A step appears under the resting crate: the crate is pushed out of it, not left inside.
    box("Step", Vec3(0.f, 0.1f, 0.f), Vec3(3.f, 0.2f, 3.f));
    body.wake_up();
    steps(60);
    EXPECT_GT(crate.transform().position().y, 0.65f);
}

TEST_F(Crowding, AListenerAddedDuringAContactHearsItsBeginning) {
    ground();
    GameObject& falling = ball("Ball", Vec3(0.f, 2.f, 0.f));
    steps(100);  // resting on the ground; nobody listens yet
    ContactLog& log = log_on(falling);
    steps(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Ball.begin:Ground"}));
    falling.transform().set_position(Vec3(0.f, 5.f, 0.f));
    steps(2);
    EXPECT_EQ(journal.back(), "Ball.end:Ground");
    EXPECT_EQ(log.last.collider->game_object().name(), "Ground");
}

}  // namespace
}  // namespace vt::test
