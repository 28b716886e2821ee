/*
 * Follows tweens from creation to their end: arrival, easing, time scale, lost targets, callbacks
 * and early endings. Time passes only through the fixture's frames, so a test makes its tweens,
 * runs some frames and compares the target's property. Handles and the system's count of running
 * tweens show whether a finished one has been let go.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tween_fixture.h"

using namespace vt;
using vt::test::TweenTest;

TEST_F(TweenTest, ArrivesExactlyOnTimeAndCallsBackOnce) {
    int done = 0;
    Tween t = tween_position(*mover, {10, 0, 0}, 1.f).set_ease(Ease::linear).on_complete([&] { ++done; });
    EXPECT_EQ(mover->position(), Vec3(0));  // nothing moves inside the call
    // 49 frames of 0.02 s, one short of arrival: 10 * 0.98 = 9.8.
    seconds(0.98);
    EXPECT_NEAR(mover->position().x, 9.8f, 1e-3f);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(t.active());
    frames(1);
    // Compared without tolerance: the end has to be the given value itself, free of rounding from
    // summed frame times.
    EXPECT_EQ(mover->position(), Vec3(10, 0, 0));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t.active());
    frames(10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens().running(), 0);

    // Duration 0 arrives at the first update, not inside the call.
    tween_local_scale(*mover, {2, 2, 2}, 0.f).on_complete([&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(mover->local_scale(), Vec3(1));
    frames(1);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(mover->local_scale(), Vec3(2));
}

TEST_F(TweenTest, EachKindOfTargetEndsOnItsFinalValue) {
    image->set_fill_amount(0);
    tween_fill(*image, 1.f, 4.f);
    tween_color(*image, {0, 1, 0, 1}, 3.f);
    tween_local_scale(*mover, {1, 3, 1}, 0.5f);
    seconds(2);
    // After 2 of 4 seconds the progress is 0.5, and without a set_ease call the default curve
    // out_quad applies.
    EXPECT_NEAR(image->fill_amount(), evaluate_ease(Ease::out_quad, 0.5f), 1e-3f);
    EXPECT_GT(image->color.g, 0.5f);
    // This tween ended at 0.5 s; its value has to stay put while the longer ones run on.
    EXPECT_EQ(mover->local_scale(), Vec3(1, 3, 1));
    seconds(2);
    EXPECT_EQ(image->fill_amount(), 1.f);
    EXPECT_EQ(image->color, Color(0, 1, 0, 1));
}

TEST_F(TweenTest, DefaultEaseIsTakenWhenATweenIsMade) {
    Transform* before = &engine.create_object("Before").transform();
    Transform* own = &engine.create_object("Own").transform();
    tween_position(*before, {10, 0, 0}, 1.f);  // the built-in default, out_quad
    // Changed between two otherwise equal tweens: the one made earlier keeps out_quad, the later
    // one takes the new curve.
    tweens().set_default_ease(Ease::in_out_expo);
    tween_position(*mover, {10, 0, 0}, 1.f);
    tween_position(*own, {10, 0, 0}, 1.f).set_ease(Ease::linear);
    seconds(0.2);
    EXPECT_NEAR(before->position().x, 10 * evaluate_ease(Ease::out_quad, 0.2f), 1e-3f);
    EXPECT_NEAR(mover->position().x, 10 * evaluate_ease(Ease::in_out_expo, 0.2f), 1e-3f);
    EXPECT_LT(mover->position().x, 0.1f);  // slow start
    EXPECT_NEAR(own->position().x, 2.f, 1e-3f);
    seconds(0.3);
    EXPECT_NEAR(mover->position().x, 5.f, 1e-3f);  // fast middle
    seconds(0.3);
    EXPECT_GT(mover->position().x, 9.9f);  // slow end
}

TEST(Ease, EveryCurveRunsFromZeroToOne) {
    // Walks the enumerators up to in_out_expo, so a curve added behind it is tested only if this
    // bound moves too.
    for (int e = 0; e <= static_cast<int>(Ease::in_out_expo); ++e) {
        const auto ease = static_cast<Ease>(e);
        SCOPED_TRACE(e);
        EXPECT_EQ(evaluate_ease(ease, 0.f), 0.f);
        EXPECT_EQ(evaluate_ease(ease, 1.f), 1.f);
        // Progress outside 0 to 1 is held at the nearer end.
        EXPECT_EQ(evaluate_ease(ease, -1.f), 0.f);
        EXPECT_EQ(evaluate_ease(ease, 2.f), 1.f);
        float last = 0;
        for (int i = 1; i <= 100; ++i) {
            const float v = evaluate_ease(ease, static_cast<float>(i) / 100.f);
            // No curve may fall back between steps, so one that overshoots and returns would fail
            // here.
            EXPECT_GE(v, last);
            last = v;
        }
    }
    EXPECT_NEAR(evaluate_ease(Ease::in_out_expo, 0.5f), 0.5f, 1e-6f);
}

TEST_F(TweenTest, FreezesAtTimeScaleZeroAndStretchesInSlowMotion) {
    int done = 0;
    tween_position(*mover, {10, 0, 0}, 1.f).set_ease(Ease::linear).on_complete([&] { ++done; });
    seconds(0.5);
    engine.time().set_time_scale(0);
    // Four seconds' worth of frames, which at scale 0 must not move the tween on.
    frames(200);
    EXPECT_NEAR(mover->position().x, 5.f, 1e-3f);
    tween_position(*mover, {0, 0, 0}, 0.f);  // even a zero-length tween waits for time to run
    frames(5);
    EXPECT_NEAR(mover->position().x, 5.f, 1e-3f);
    engine.time().set_time_scale(1);
    // The first tween moves on in this frame as well, to 0.52 s and x = 5.2, before the second one
    // puts x at 0.
    frames(1);
    EXPECT_EQ(mover->position().x, 0.f);  // made later, so it wrote last
    engine.time().set_time_scale(0.5f);
    seconds(0.94);  // 0.47 s of game time: the first tween is 0.01 short
    EXPECT_EQ(done, 0);
    // At half speed this frame is worth 0.01 s, which brings 0.5 + 0.02 + 0.47 up to the full
    // second.
    frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(mover->position(), Vec3(10, 0, 0));
}

TEST_F(TweenTest, DiesWithItsTargetWithoutCallingBack) {
    int done = 0;
    tween_color(*image, {1, 0, 0, 1}, 1.f).on_complete([&] { ++done; });
    tween_fill(*image, 0.f, 1.f).on_complete([&] { ++done; });
    tween_text(*label, "gone", 1.f).on_complete([&] { ++done; });
    Tween move = tween_position(*mover, {1, 1, 1}, 1.f).on_complete([&] { ++done; });
    seconds(0.5);
    // All four tweens are halfway when their targets go. From here on the fixture's pointers must
    // not be used.
    engine.destroy(image);                      // the component only
    engine.destroy(&label->game_object());      // the whole object
    engine.destroy(&mover->game_object());
    seconds(1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tweens().running(), 0);
    EXPECT_FALSE(move.active());
    move.set_ease(Ease::linear).on_complete([] {});  // a stale handle does nothing
    move.kill();
}

TEST_F(TweenTest, CallbacksChainLegsAndCompetingTweensBothFinish) {
    // A door: to the middle, then from there to the end.
    std::vector<std::string> legs;
    // The second leg is made inside the first one's callback, so the system has to accept a new
    // tween while it is finishing another.
    tween_position(*mover, {0, 5, 0}, 1.f).on_complete([&] {
        legs.push_back("mid");
        tween_position(*mover, {0, 5, 5}, 1.f).on_complete([&] { legs.push_back("end"); });
    });
    seconds(1);
    EXPECT_EQ(legs, std::vector<std::string>{"mid"});
    // The new leg has not moved yet in the frame that created it.
    EXPECT_EQ(mover->position(), Vec3(0, 5, 0));
    seconds(1);
    EXPECT_EQ(legs, (std::vector<std::string>{"mid", "end"}));
    EXPECT_EQ(mover->position(), Vec3(0, 5, 5));

    // Two tweens of one property: neither stops the other; the later made writes last.
    int finished = 0;
    tween_position(*mover, {1, 0, 0}, 1.f).on_complete([&] { ++finished; });
    tween_position(*mover, {2, 0, 0}, 1.f).on_complete([&] { ++finished; });
    seconds(1);
    // The tween that is overwritten each frame still runs to its end and calls back.
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(mover->position(), Vec3(2, 0, 0));

    // Killing and completing by handle and by target.
    Tween k = tween_position(*mover, {9, 9, 9}, 1.f).on_complete([&] { ++finished; });
    seconds(0.5);
    k.kill();
    Tween c = tween_local_scale(*mover, {4, 4, 4}, 1.f).on_complete([&] { ++finished; });
    c.complete();
    EXPECT_EQ(mover->local_scale(), Vec3(4));
    // The killed k adds nothing, while c calls back inside complete() without waiting for a frame:
    // 2 + 1 = 3.
    EXPECT_EQ(finished, 3);
    tween_position(*mover, {7, 7, 7}, 1.f);
    // The result counts the tweens ended, and k is no longer among them. Passing true completes
    // them, so the mover jumps to 7 and does not stop where it was.
    EXPECT_EQ(tweens().kill_tweens_of(*mover, true), 1);
    EXPECT_EQ(mover->position(), Vec3(7));
    EXPECT_EQ(tweens().running(), 0);
    // A tween that starts itself again on arrival: completing by target ends the one there was.
    std::function<void()> again = [&] { tween_position(*mover, {8, 8, 8}, 1.f).on_complete(again); };
    again();
    // Completing the tween runs again(), which makes a new one during the call. Only the old one
    // may be counted and ended; going after each new one would never finish.
    EXPECT_EQ(tweens().kill_tweens_of(*mover, true), 1);
    EXPECT_EQ(tweens().running(), 1);
}
