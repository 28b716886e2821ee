/*
 * Checks how frame lengths become game time and fixed steps, under a changing time scale and a
 * limit on long frames.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "support/engine_fixture.h"

using namespace vt;
using vt::test::EngineTest;

namespace {
class FixedCounter : public Behaviour {
public:
    int steps = 0;
    float seen_dt = 0;
    // The clock reports the fixed step here, 0.02, and not the frame's 0.05.
    void fixed_update() override {
        ++steps;
        seen_dt = vt::time().delta_time();
    }
};
}  // namespace

TEST_F(EngineTest, FixedStepsFollowGameTimeWithAnAccumulator) {
    auto* f = engine.create_object("f").add_component<FixedCounter>();
    dt = 0.05;
    frames(10);  // 0.5 s of game time
    EXPECT_EQ(f->steps, 25);
    EXPECT_FLOAT_EQ(f->seen_dt, 0.02f);
    engine.time().set_time_scale(0.5f);
    // Game time is now 0.75 s, which holds 37 whole steps of 0.02 and leaves 0.01 in the
    // accumulator.
    frames(10);  // 0.25 s more
    EXPECT_EQ(f->steps, 37);
    EXPECT_NEAR(engine.time().time(), 0.75f, 1e-5);
    EXPECT_NEAR(engine.time().unscaled_time(), 1.0f, 1e-5);
    // Scale 0 stops game time and fixed steps, but frames still count: 10 + 10 + 10 = 30.
    engine.time().set_time_scale(0);
    frames(10);
    EXPECT_EQ(f->steps, 37);
    EXPECT_FLOAT_EQ(engine.time().delta_time(), 0.f);
    EXPECT_FLOAT_EQ(engine.time().unscaled_delta_time(), 0.05f);
    EXPECT_EQ(engine.time().frame_count(), 30);
}

TEST_F(EngineTest, LongFramesAreClampedAndBadScalesRefused) {
    engine.time().set_maximum_delta_time(0.1);
    engine.step(5.0);
    EXPECT_FLOAT_EQ(engine.time().unscaled_delta_time(), 0.1f);
    engine.time().set_time_scale(-1);
    EXPECT_FLOAT_EQ(engine.time().time_scale(), 1.f);
}
