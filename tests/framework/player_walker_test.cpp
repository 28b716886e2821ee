#include <gtest/gtest.h>

#include "player_fixture.h"

using namespace vt;
using vt::test::PlayerTest;

TEST_F(PlayerTest, WalkingIntoAWallSlidesAlongIt) {
    frames(5);
    EXPECT_TRUE(walker->grounded);
    look->SetLook(30, 0);  // facing a little to the right of the wall's normal
    hold_for(KeyCode::w, 150);
    Vec3 p = position();
    EXPECT_LT(p.z, 5.f - 0.4f + 0.05f);  // stopped at the wall
    EXPECT_GT(p.z, 4.3f);
    EXPECT_GT(p.x, 2.5f);  // and kept going along it
    EXPECT_NEAR(p.y, 0.f, 0.05f);
}

TEST_F(PlayerTest, AStepIsClimbedAndTheFloorStaysUnderfoot) {
    frames(5);
    look->SetLook(90, 0);  // facing the step
    hold_for(KeyCode::w, 90);
    EXPECT_NEAR(position().y, 0.3f, 0.05f);
    EXPECT_TRUE(walker->grounded);
    EXPECT_FALSE(walker->landed());  // a step up is no fall
}

TEST_F(PlayerTest, SprintIsFasterAndOnlyForward) {
    frames(5);
    look->SetLook(180, 0);
    keys->hold_key(KeyCode::left_shift);
    hold_for(KeyCode::w, 30);
    EXPECT_TRUE(walker->sprintActive);
    float sprinted = -position().z;
    EXPECT_NEAR(sprinted, walker->sprintSpeed * 0.5f, 0.3f);

    hold_for(KeyCode::s, 2);  // backwards: the sprint key does nothing
    EXPECT_FALSE(walker->sprintActive);
    walker->forwardSprintOnly = false;
    hold_for(KeyCode::s, 2);
    EXPECT_TRUE(walker->sprintActive);
}

TEST_F(PlayerTest, CrouchUnderALowCeilingCannotStandUp) {
    frames(5);
    const float standing_eye = walker->midPos;
    keys->tap_key(KeyCode::c);
    frames(30);
    ASSERT_TRUE(walker->crouched);
    EXPECT_LT(walker->midPos, standing_eye - 0.5f);  // the eye went down with the capsule
    EXPECT_LT(walker->playerHeightMod, 0.f);

    look->SetLook(-90, 0);
    hold_for(KeyCode::w, 200);  // under the ceiling, at crouching speed
    ASSERT_LT(position().x, -5.f);
    keys->tap_key(KeyCode::c);
    frames(2);
    EXPECT_TRUE(walker->crouched) << "stood up into the ceiling";
    keys->tap_key(KeyCode::space);  // jump stands up first: refused as well
    frames(2);
    EXPECT_TRUE(walker->crouched);

    look->SetLook(90, 0);
    hold_for(KeyCode::w, 200);  // out again
    keys->tap_key(KeyCode::c);
    frames(30);
    EXPECT_FALSE(walker->crouched);
    EXPECT_NEAR(walker->midPos, standing_eye, 0.05f);
}

TEST_F(PlayerTest, AJumpLandsWhereItStartedAndAFallIsMeasured) {
    frames(5);
    keys->tap_key(KeyCode::space);
    frames(3);
    EXPECT_TRUE(walker->jumping);
    EXPECT_GT(position().y, 0.1f);
    frames(60);
    EXPECT_TRUE(walker->grounded);
    EXPECT_FALSE(walker->jumping);
    EXPECT_NEAR(position().y, 0.f, 0.05f);

    // From the top of the platform (2 high) walk off its edge.
    body->transform().set_position(Vec3(0.f, 2.05f, -12.f));
    frames(5);
    ASSERT_NEAR(position().y, 2.f, 0.05f);
    look->SetLook(0, 0);
    keys->hold_key(KeyCode::w);
    bool landed = false;
    float fall = 0;
    for (int i = 0; i < 120 && !landed; ++i) {
        frames(1);
        landed = walker->landed();
        fall = walker->last_fall();
    }
    EXPECT_TRUE(landed);
    // The capsule's round bottom rolls over the edge before it leaves it, so a little less.
    EXPECT_NEAR(fall, 2.f, 0.3f);
}
