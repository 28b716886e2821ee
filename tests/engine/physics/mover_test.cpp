// The capsule character mover: standing, sliding, stepping, ceilings, slopes, triggers and size
// changes at run time.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/character_mover.h"
#include "physics_fixture.h"

namespace vt::test {
namespace {

class Mover : public PhysicsTest {
protected:
    // A standing mover: 2 tall, radius 0.5, centred on its object, feet at `feet`.
    CharacterMover& mover(const Vec3& feet, const std::string& name = "Player") {
        GameObject& o = engine.create_object(name);
        o.transform().set_position(feet + Vec3(0.f, 1.f + 0.02f, 0.f));
        return *o.add_component<CharacterMover>();
    }
    // Walks `per_frame` each frame with a little gravity, for `n` frames.
    void walk(CharacterMover& m, const Vec3& per_frame, int n) {
        for (int i = 0; i < n; ++i) {
            m.move(per_frame + Vec3(0.f, -0.05f, 0.f));
            steps(1);
        }
    }
    Vec3 at(const CharacterMover& m) { return m.transform().position(); }
};

TEST_F(Mover, StandsOnTheGroundAndSaysSo) {
    ground();
    CharacterMover& m = mover(Vec3(0.f, 0.6f, 0.f));
    steps(1);  // a frame's time has passed: the velocity is the move over it
    EXPECT_EQ(m.move(Vec3(0.f, -0.1f, 0.f)), mover_none);  // still in the air
    EXPECT_FALSE(m.is_grounded());
    EXPECT_NEAR(m.velocity().y, -0.1f / 0.02f, 1e-3f);
    for (int i = 0; i < 10; ++i) m.move(Vec3(0.f, -0.1f, 0.f));
    EXPECT_TRUE(m.is_grounded());
    EXPECT_TRUE(m.collision_flags() & mover_below);
    EXPECT_NEAR(at(m).y, 1.f + m.skin_width(), 5e-3f);
    m.move(Vec3(0.f, -0.1f, 0.f));
    EXPECT_NEAR(m.velocity().y, 0.f, 0.05f);
    EXPECT_NEAR(at(m).y, 1.f + m.skin_width(), 5e-3f);
}

TEST_F(Mover, SlidesAlongAWall) {
    ground();
    box("Wall", Vec3(2.f, 1.f, 0.f), Vec3(1.f, 4.f, 40.f));  // its face at x = 1.5
    CharacterMover& m = mover(Vec3(0.f));
    std::uint32_t seen = 0;
    for (int i = 0; i < 20; ++i) seen |= m.move(Vec3(0.2f, -0.05f, 0.2f));
    EXPECT_TRUE(seen & mover_sides);
    EXPECT_NEAR(at(m).x, 1.5f - 0.5f - m.skin_width(), 0.01f);
    EXPECT_NEAR(at(m).z, 4.f, 0.05f);
    EXPECT_TRUE(m.is_grounded());
}

TEST_F(Mover, ClimbsStepsUpToItsStepOffsetOnly) {
    ground();
    box("Step", Vec3(0.f, 0.125f, 3.f), Vec3(4.f, 0.25f, 4.f));     // 0.25 high, from z = 1
    box("Ledge", Vec3(10.f, 0.25f, 3.f), Vec3(4.f, 0.5f, 4.f));     // 0.5 high
    CharacterMover& low = mover(Vec3(0.f), "Low");
    CharacterMover& high = mover(Vec3(10.f, 0.f, 0.f), "High");
    walk(low, Vec3(0.f, 0.f, 0.1f), 40);
    walk(high, Vec3(0.f, 0.f, 0.1f), 40);
    EXPECT_NEAR(at(low).z, 4.f, 0.05f);
    EXPECT_NEAR(at(low).y, 1.25f + low.skin_width(), 0.01f);
    EXPECT_TRUE(low.is_grounded());
    EXPECT_NEAR(at(high).z, 1.f - 0.5f - high.skin_width(), 0.025f);
    EXPECT_NEAR(at(high).y, 1.f + high.skin_width(), 0.01f);
    EXPECT_TRUE(high.collision_flags() & mover_sides);
}

TEST_F(Mover, AJumpStopsAtTheCeiling) {
    ground();
    box("Ceiling", Vec3(0.f, 3.f, 0.f), Vec3(4.f, 1.f, 4.f));  // underside at 2.5
    CharacterMover& m = mover(Vec3(0.f));
    m.move(Vec3(0.f, -0.05f, 0.f));
    ASSERT_TRUE(m.is_grounded());
    std::uint32_t flags = m.move(Vec3(0.f, 1.f, 0.f));
    EXPECT_TRUE(flags & mover_above);
    EXPECT_FALSE(m.is_grounded());
    EXPECT_NEAR(at(m).y + 1.f, 2.5f - m.skin_width(), 0.01f);
}

TEST_F(Mover, WalksUnderACeilingLowerThanItsHeadPlusAStep) {
    ground();
    // Underside at 2.2: the 2-tall capsule fits, but not when lifted by its 0.3 step offset.
    box("Ceiling", Vec3(0.f, 2.7f, 4.f), Vec3(4.f, 1.f, 4.f));
    CharacterMover& m = mover(Vec3(0.f));
    m.move(Vec3(0.f, -0.05f, 0.f));
    walk(m, Vec3(0.f, 0.f, 0.1f), 40);
    EXPECT_NEAR(at(m).z, 4.f, 0.05f);
    EXPECT_TRUE(m.is_grounded());
}

TEST_F(Mover, WalksUpSlopesWithinItsLimit) {
    ground();
    // Ramps rising along +z from about z = 5, one of 30 and one of 60 degrees.
    for (float deg : {30.f, 60.f}) {
        GameObject& ramp = box(deg < 45 ? "Gentle" : "Steep", Vec3(deg < 45 ? 0.f : 10.f, 0.f, 5.f), Vec3(4.f, 0.2f, 12.f));
        ramp.transform().set_euler_angles(Vec3(-deg, 0.f, 0.f));
    }
    CharacterMover& gentle = mover(Vec3(0.f), "OnGentle");
    CharacterMover& steep = mover(Vec3(10.f, 0.f, 0.f), "OnSteep");
    walk(gentle, Vec3(0.f, 0.f, 0.1f), 80);
    walk(steep, Vec3(0.f, 0.f, 0.1f), 80);
    float z = at(gentle).z;
    float surface = std::tan(30.f * kDeg2Rad) * (z - 5.f) + 0.1f / std::cos(30.f * kDeg2Rad);
    EXPECT_GT(z, 7.5f);
    EXPECT_NEAR(at(gentle).y - 1.f, surface, 0.15f);  // on the ramp (a capsule touches it ahead of its centre)
    EXPECT_TRUE(gentle.is_grounded());
    EXPECT_LT(at(steep).y, 1.4f);
    EXPECT_LT(at(steep).z, 5.f);
}

TEST_F(Mover, RaisesTriggersAndIsHitByQueries) {
    ground();
    GameObject& zone = box("Zone", Vec3(0.f, 1.f, 3.f), Vec3(2.f), true);
    log_on(zone);
    CharacterMover& m = mover(Vec3(0.f));
    log_on(m.game_object());
    walk(m, Vec3(0.f, 0.f, 0.1f), 30);
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone.enter:Player", "Player.enter:Zone"}));
    walk(m, Vec3(0.f, 0.f, 0.1f), 30);
    EXPECT_EQ(only(journal, "exit:Player"), (std::vector<std::string>{"Zone.exit:Player"}));
    RaycastHit hit;
    ASSERT_TRUE(queries().raycast(at(m) + Vec3(0.f, 0.f, -5.f), Vec3(0.f, 0.f, 1.f), hit,
                                  {.max_distance = 10.f, .triggers = QueryTriggers::ignore}));
    EXPECT_EQ(hit.collider, &m);
    EXPECT_NEAR(hit.distance, 4.5f, 5e-3f);
    // Bodies land on it.
    GameObject& b = ball("Ball", at(m) + Vec3(0.f, 3.f, 0.f), 0.25f);
    steps(80);
    EXPECT_NEAR(b.transform().position().y, at(m).y + 1.f + 0.25f, 0.05f);
}

TEST_F(Mover, HeightAndCentreChangeAtRunTime) {
    ground();
    box("Duct", Vec3(0.f, 2.f, 3.f), Vec3(4.f, 1.f, 4.f));  // underside at 1.5, from z = 1
    CharacterMover& m = mover(Vec3(0.f));
    walk(m, Vec3(0.f, 0.f, 0.1f), 20);
    EXPECT_NEAR(at(m).z, 0.5f - m.skin_width(), 0.02f);  // the head hits the duct's edge
    m.set_height(1.f);
    m.set_center(Vec3(0.f, -0.5f, 0.f));  // feet stay where they are
    walk(m, Vec3(0.f, 0.f, 0.1f), 60);  // under the duct and out beyond it
    EXPECT_GT(at(m).z, 5.5f);
    EXPECT_NEAR(at(m).y, 1.f + m.skin_width(), 0.01f);
    RaycastHit hit;
    ASSERT_TRUE(queries().raycast(at(m) + Vec3(0.f, 5.f, 0.f), Vec3(0.f, -1.f, 0.f), hit,
                                  {.max_distance = 10.f, .layers = ~0u, .triggers = QueryTriggers::ignore}));
    EXPECT_EQ(hit.collider, &m);
    EXPECT_NEAR(hit.point.y, at(m).y, 0.01f);  // its top is now at the object's origin
    m.set_radius(0.f);
    EXPECT_EQ(m.radius(), 0.5f);
}

TEST_F(Mover, DoesNotMoveWhileDisabled) {
    ground();
    CharacterMover& m = mover(Vec3(0.f));
    m.set_enabled(false);
    Vec3 before = at(m);
    LogCapture cap;
    EXPECT_EQ(m.move(Vec3(1.f, 0.f, 0.f)), mover_none);
    m.move(Vec3(1.f, 0.f, 0.f));
    EXPECT_EQ(at(m), before);
    EXPECT_TRUE(cap.contains("move ignored"));
    EXPECT_EQ(cap.lines().size(), 1u);
}

}  // namespace
}  // namespace vt::test
