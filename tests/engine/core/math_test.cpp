/*
 * Pins down the conventions and edge cases of the math library: rotations in degrees with X right,
 * Y up and Z forward, then scalar helpers, damped motion and vectors. Most tests walk a table of
 * inputs and expected results, and print the input when a row fails. Rotations are compared by the
 * angle between them instead of by component, since two quaternions of opposite sign turn alike.
 * The damping tests pass the same velocity variable into each step, because the function reads and
 * updates it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "support/vec_compare.h"

using vt::Quat;
using vt::test::near_vec;
using vt::Vec3;

namespace {

const Vec3 kFwd{0, 0, 1};
const Vec3 kRight{1, 0, 0};
const Vec3 kUp{0, 1, 0};

// Same rotation (q and -q are the same rotation).
::testing::AssertionResult same_rotation(const Quat& a, const Quat& b, float tol_deg = 1e-3f) {
    // Relies on vt::angle ignoring the overall sign, which AngleAxisAndInverse checks directly. A
    // NaN angle fails the <= test and so counts as a difference.
    const float d = vt::angle(a, b);
    if (d <= tol_deg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << d << " degrees";
}

bool finite(const Quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// fmod keeps the sign of its input, hence the added turn and second fmod: -10 stays -10, becomes
// 350 and stays 350, while 370 becomes 10, 370 and 10 again.
float wrap360(float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); }

}  // namespace

// ---- Axis conventions ----

TEST(MathEuler, AxisConventions) {
    const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2.0f;
    struct Case {
        Vec3 euler;
        Vec3 in;
        Vec3 out;
    };
    // The mixed rows fix the order roll, pitch, yaw. For {30, 90, 0}, pitch takes forward to (0,
    // -0.5, 0.866), then yaw swings its Z part onto +X, giving (0.866, -0.5, 0). For {90, 0, 90},
    // roll takes right to up, and pitch takes up to forward.
    const std::vector<Case> cases = {
        {{0, 90, 0}, kFwd, {1, 0, 0}},          // yaw right turns forward to +X
        {{0, 90, 0}, kRight, {0, 0, -1}},
        {{0, 90, 0}, kUp, kUp},
        {{90, 0, 0}, kFwd, {0, -1, 0}},         // positive pitch looks down
        {{90, 0, 0}, kUp, {0, 0, 1}},
        {{30, 0, 0}, kFwd, {0, -s30, c30}},
        {{0, 0, 90}, kRight, {0, 1, 0}},        // roll about the forward axis
        {{30, 90, 0}, kFwd, {c30, -s30, 0}},    // pitch is applied before yaw
        {{90, 0, 90}, kRight, {0, 0, 1}},       // roll is applied before pitch
        {{0, -90, 0}, kFwd, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(near_vec(vt::euler(c.euler) * c.in, c.out))
            << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    }
    EXPECT_TRUE(same_rotation(vt::euler(10, 20, 30), vt::euler(Vec3(10, 20, 30))));
}

TEST(MathEuler, RightOfAForwardOnTheGround) {
    for (float yaw : {0.0f, 37.0f, 90.0f, 200.0f, -45.0f, 359.0f}) {
        const Quat q = vt::euler(0, yaw, 0);
        const Vec3 f = q * kFwd;
        // With yaw alone, right is forward turned a quarter in the ground plane. At yaw 90 forward
        // is (1, 0, 0), so right is (0, 0, -1).
        EXPECT_TRUE(near_vec(q * kRight, Vec3(f.z, 0, -f.x))) << "yaw " << yaw;
    }
}

TEST(MathEuler, RoundTripsOverATableOfAngles) {
    // Each entry: angles in, whether they come back as given (modulo 360). Near-vertical pitches
    // only have to give back the same rotation.
    struct Case {
        Vec3 e;
        bool exact;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, true},        {{10, 20, 30}, true},    {{-10, -20, -30}, true},
        {{45, 180, 270}, true},   {{80, 359, 1}, true},    {{-80, 90, 180}, true},
        {{0, 0, 179.5f}, true},   {{30, 720.5f, 0}, true}, {{89.9f, 45, 10}, false},
        {{-89.9f, 300, 60}, false}, {{89.999f, 10, 20}, false}, {{90, 30, 0}, false},
        {{-90, 200, 0}, false},   {{90, 30, 20}, false},   {{270, 15, 5}, false},
    };
    for (const Case& c : cases) {
        const Quat q = vt::euler(c.e);
        const Vec3 back = vt::to_euler(q);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(std::isfinite(back[i])) << c.e.x << " " << c.e.y << " " << c.e.z;
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Holds for every row, exact or not, with ten times the default tolerance because
        // splitting a rotation into angles is ill-conditioned near the vertical.
        EXPECT_TRUE(same_rotation(vt::euler(back), q, 0.01f)) << c.e.x << " " << c.e.y << " " << c.e.z;
        if (c.exact) {
            for (int i = 0; i < 3; ++i) {
                // Comparing through delta_angle drops whole turns: -10 comes back as 350 and 720.5
                // as 0.5, and both differ from the input by 0.
                EXPECT_NEAR(vt::delta_angle(back[i], c.e[i]), 0.0f, 1e-3f)
                    << "component " << i << " of " << c.e.x << " " << c.e.y << " " << c.e.z;
            }
        }
    }
}

TEST(MathEuler, ReadingAnglesStraightDownAndNegativePitch) {
    // Looking straight down yaw and roll collapse into one; roll reads as 0.
    const Vec3 down = vt::to_euler(vt::euler(90, 30, 0));
    EXPECT_NEAR(down.x, 90.0f, 1e-3f);
    EXPECT_NEAR(down.y, 30.0f, 1e-3f);
    EXPECT_EQ(down.z, 0.0f);
    // With pitch at 90, roll turns about the same vertical line as yaw but the other way, so yaw
    // 30 with roll 20 reads as yaw 10.
    const Vec3 merged = vt::to_euler(vt::euler(90, 30, 20));
    EXPECT_EQ(merged.z, 0.0f);
    EXPECT_NEAR(merged.y, 10.0f, 1e-3f);

    // Looking up reads as a pitch just under 360.
    EXPECT_NEAR(vt::to_euler(vt::euler(-30, 0, 0)).x, 330.0f, 1e-3f);
    // Tiny negative angles must not read as 360.
    const Vec3 tiny = vt::to_euler(vt::euler(-1e-6f, -1e-6f, -1e-6f));
    // Floats near 360 are about 3e-5 apart, so adding 360 to -1e-6 rounds to exactly 360, outside
    // the half-open range.
    for (int i = 0; i < 3; ++i) EXPECT_LT(tiny[i], 360.0f);
}

TEST(MathQuat, AngleAxisAndInverse) {
    EXPECT_TRUE(same_rotation(vt::angle_axis(90, kUp), vt::euler(0, 90, 0)));
    EXPECT_TRUE(same_rotation(vt::angle_axis(30, Vec3(5, 0, 0)), vt::euler(30, 0, 0)));  // axis need not be unit
    const Quat q = vt::euler(10, 70, -20);
    EXPECT_TRUE(near_vec(vt::inverse(q) * (q * Vec3(1, 2, 3)), Vec3(1, 2, 3)));
    EXPECT_NEAR(vt::angle(vt::kIdentity, vt::euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(vt::angle(q, -q), 0.0f, 1e-3f);
    // The cosine of half this angle is about 1 - 4e-9, which rounds to 1 in a float; an acos of
    // the dot product would give 0 here.
    EXPECT_NEAR(vt::angle(vt::kIdentity, vt::euler(0, 0.01f, 0)), 0.01f, 1e-4f);
}

// ---- look_rotation, from_to_rotation ----

TEST(MathQuat, LookRotationCases) {
    struct Case {
        Vec3 forward;
        Vec3 up;
        Quat expected;
    };
    // Pitch is positive downwards, so (0, -1, 1) is 45 and (1, 1, 0) is -45 after a yaw of 90.
    // Roll 90 takes right to up, so bringing up to +X needs -90. In the last row the part of up
    // along forward drops out and leaves plain up.
    const std::vector<Case> cases = {
        {{0, 0, 1}, kUp, vt::kIdentity},
        {{0, 0, 5}, kUp, vt::kIdentity},            // length does not matter
        {{1, 0, 0}, kUp, vt::euler(0, 90, 0)},
        {{0, 0, -1}, kUp, vt::euler(0, 180, 0)},
        {{0, -1, 1}, kUp, vt::euler(45, 0, 0)},     // looking down
        {{1, 1, 0}, kUp, vt::euler(-45, 90, 0)},
        {{0, 0, 1}, {1, 0, 0}, vt::euler(0, 0, -90)},  // up pulled towards +X
        {{0, 0, 1}, {0, 2, 1}, vt::kIdentity},         // up only needs to be roughly right
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(same_rotation(vt::look_rotation(c.forward, c.up), c.expected))
            << c.forward.x << " " << c.forward.y << " " << c.forward.z;
    }
}

// A zero forward gives no direction at all and yields identity. A forward parallel to up, or a
// zero up, leaves the roll open; the result must still be finite and face along forward.
TEST(MathQuat, LookRotationDegenerateInputsStayFinite) {
    EXPECT_TRUE(same_rotation(vt::look_rotation(Vec3(0)), vt::kIdentity));
    for (const Vec3& f : {Vec3(0, 1, 0), Vec3(0, -3, 0), Vec3(0, 1e-3f, 0)}) {
        const Quat q = vt::look_rotation(f, kUp);
        ASSERT_TRUE(finite(q));
        EXPECT_TRUE(near_vec(q * kFwd, vt::normalized(f)));
    }
    const Quat zero_up = vt::look_rotation(Vec3(1, 0, 0), Vec3(0));
    ASSERT_TRUE(finite(zero_up));
    EXPECT_TRUE(near_vec(zero_up * kFwd, Vec3(1, 0, 0)));
    // Straight up is a pitch of -90.
    EXPECT_TRUE(same_rotation(vt::look_rotation(kUp), vt::euler(-90, 0, 0)));
}

TEST(MathQuat, FromToRotation) {
    EXPECT_TRUE(same_rotation(vt::from_to_rotation(kFwd, Vec3(2, 0, 0)), vt::euler(0, 90, 0)));
    EXPECT_TRUE(same_rotation(vt::from_to_rotation(kFwd, kFwd), vt::kIdentity));
    EXPECT_TRUE(same_rotation(vt::from_to_rotation(Vec3(0), kFwd), vt::kIdentity));
    const Vec3 a = vt::normalized(Vec3(1, 2, -3)), b = vt::normalized(Vec3(-2, 0.5f, 1));
    EXPECT_TRUE(near_vec(vt::from_to_rotation(a, b) * a, b));
    // The turn must be no larger than the angle between the vectors, which rules out added twist
    // about the target direction.
    EXPECT_NEAR(vt::angle(vt::kIdentity, vt::from_to_rotation(a, b)), vt::angle(a, b), 1e-3f);

    // Opposite directions: half a turn; on the ground it is a turn about up.
    const Quat back = vt::from_to_rotation(kFwd, -kFwd);
    ASSERT_TRUE(finite(back));
    EXPECT_TRUE(near_vec(back * kFwd, -kFwd));
    EXPECT_TRUE(near_vec(back * kUp, kUp));
    // No single axis is the obvious one for turning up into down, so only the end result is
    // checked.
    const Quat flip = vt::from_to_rotation(kUp, -kUp);
    ASSERT_TRUE(finite(flip));
    EXPECT_TRUE(near_vec(flip * kUp, -kUp));
}

// ---- slerp, nlerp, rotate_towards ----

TEST(MathQuat, InterpolationEndpointsAndClamping) {
    const Quat a = vt::euler(10, 20, 30), b = vt::euler(-40, 100, 5);
    using Fn = Quat (*)(const Quat&, const Quat&, float);
    // Both functions clamp t, so -1 acts as 0 and 3 as 1. The length check at 0.37 matters most
    // for nlerp, whose plain blend of two unit quaternions is shorter than 1 until it is
    // normalized.
    for (Fn f : {Fn(&vt::slerp), Fn(&vt::nlerp)}) {
        EXPECT_TRUE(same_rotation(f(a, b, 0), a));
        EXPECT_TRUE(same_rotation(f(a, b, 1), b));
        EXPECT_TRUE(same_rotation(f(a, b, -1), a));
        EXPECT_TRUE(same_rotation(f(a, b, 3), b));
        EXPECT_NEAR(glm::length(f(a, b, 0.37f)), 1.0f, 1e-5f);
    }
    const Quat y0 = vt::kIdentity, y90 = vt::euler(0, 90, 0);
    EXPECT_TRUE(same_rotation(vt::slerp(y0, y90, 0.5f), vt::euler(0, 45, 0)));
    EXPECT_TRUE(same_rotation(vt::slerp(y0, y90, 0.25f), vt::euler(0, 22.5f, 0)));  // constant speed
    // nlerp matches slerp at the midpoint by symmetry but not at other fractions, so the quarter
    // point is checked for slerp only.
    EXPECT_TRUE(same_rotation(vt::nlerp(y0, y90, 0.5f), vt::euler(0, 45, 0)));
    EXPECT_TRUE(same_rotation(vt::slerp_unclamped(y0, y90, 2.0f), vt::euler(0, 180, 0)));
}

// Yaw 10 and yaw 350 are 20 degrees apart through 0. One of the two ends has a negative dot
// product with a, so one pass of the loop needs the sign flip to avoid the long way round.
TEST(MathQuat, InterpolationTakesTheShortestWay) {
    const Quat a = vt::euler(0, 10, 0), b = vt::euler(0, 350, 0);
    // b and -b are the same rotation; either way the middle is yaw 0, not yaw 180.
    for (const Quat& end : {b, -b}) {
        EXPECT_TRUE(same_rotation(vt::slerp(a, end, 0.5f), vt::kIdentity));
        EXPECT_TRUE(same_rotation(vt::nlerp(a, end, 0.5f), vt::kIdentity));
    }
}

// The last argument is a limit in degrees: 30 of the 90 stops on the way, 100 lands on the target
// without passing it, and a zero gap must not upset the result.
TEST(MathQuat, RotateTowards) {
    const Quat target = vt::euler(0, 90, 0);
    EXPECT_TRUE(same_rotation(vt::rotate_towards(vt::kIdentity, target, 30), vt::euler(0, 30, 0)));
    EXPECT_TRUE(same_rotation(vt::rotate_towards(vt::kIdentity, target, 100), target));
    EXPECT_TRUE(same_rotation(vt::rotate_towards(target, target, 5), target));
}

// ---- Scalars ----

TEST(MathScalar, ClampLerpAndMoveTowards) {
    EXPECT_EQ(vt::clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(vt::clamp(-7, -2, 4), -2);
    EXPECT_EQ(vt::clamp01(1.5f), 1.0f);
    EXPECT_EQ(vt::lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(vt::lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_EQ(vt::lerp_unclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(vt::inverse_lerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(vt::inverse_lerp(2.0f, 4.0f, 9.0f), 1.0f);
    // An empty range gives 0, where the plain formula would divide 0 by 0.
    EXPECT_EQ(vt::inverse_lerp(3.0f, 3.0f, 3.0f), 0.0f);
    EXPECT_EQ(vt::move_towards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(vt::move_towards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(vt::move_towards(9.0f, 10.0f, 3.0f), 10.0f);
    // Zero counts as positive, whichever sign bit it carries.
    EXPECT_EQ(vt::sign(0.0f), 1.0f);
    EXPECT_EQ(vt::sign(-0.0f), 1.0f);
    EXPECT_EQ(vt::sign(-2.0f), -1.0f);
    EXPECT_TRUE(vt::approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(vt::approximately(0.0f, 0.0f));
    // The tolerance grows with the values: 0.5 is a tiny share of a million, while 0.001 next to 1
    // is too much.
    EXPECT_TRUE(vt::approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(vt::approximately(1.0f, 1.001f));
    EXPECT_FALSE(vt::approximately(0.0f, 1e-3f));
}

TEST(MathScalar, RepeatAndPingPong) {
    struct Case {
        float t, length, repeat, ping_pong;
    };
    // repeat wraps at length and ping_pong at twice the length, falling in the second half. For
    // 370 and 360, repeat gives 370 - 360 = 10 and ping_pong 720 - 370 = 350. For -1 and 2, repeat
    // gives 1, and ping_pong wraps to 3 and falls back to 4 - 3 = 1.
    const std::vector<Case> cases = {
        {370, 360, 10, 350},  {-10, 360, 350, 10}, {720, 360, 0, 0}, {3, 2, 1, 1},
        {4, 2, 0, 0},         {5, 2, 1, 1},        {-1, 2, 1, 1},    {2.5f, 2, 0.5f, 1.5f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(vt::repeat(c.t, c.length), c.repeat) << c.t << " " << c.length;
        EXPECT_FLOAT_EQ(vt::ping_pong(c.t, c.length), c.ping_pong) << c.t << " " << c.length;
    }
    // A tiny negative value rounds to the period, which is the start of the next one.
    EXPECT_EQ(vt::repeat(-1e-8f, 360.0f), 0.0f);
}

TEST(MathScalar, DeltaAngleWraps) {
    struct Case {
        float from, to, delta;
    };
    // Results lie in (-180, 180], so a half turn is +180 in either direction: 180 to 0 differs by
    // -180 and is reported as 180. From 0 to 181 is one degree past half and becomes -179.
    const std::vector<Case> cases = {
        {0, 90, 90},     {0, 270, -90},  {350, 10, 20},   {10, 350, -20},  {0, 180, 180},
        {180, 0, 180},   {0, -180, 180}, {0, 540, 180},   {720, 30, 30},   {0, -190, 170},
        {-720, 1, 1},    {45, 45, 0},    {359, 0, 1},     {0, 181, -179},
    };
    for (const Case& c : cases) {
        const float d = vt::delta_angle(c.from, c.to);
        EXPECT_NEAR(d, c.delta, 1e-4f) << c.from << " -> " << c.to;
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
    // Halfway from 350 over a gap of 20 is 360, the same heading as 0, so the result is wrapped
    // before comparing.
    EXPECT_NEAR(wrap360(vt::lerp_angle(350, 10, 0.5f)), 0.0f, 1e-4f);
    EXPECT_NEAR(vt::lerp_angle(350, 10, 0.25f), 355.0f, 1e-4f);
    EXPECT_NEAR(vt::move_towards_angle(350, 10, 5), 355.0f, 1e-4f);
    // A step of 30 exceeds the gap of 20, so the target comes back exactly as given, as 10 and not
    // 370.
    EXPECT_EQ(vt::move_towards_angle(350, 10, 30), 10.0f);
    EXPECT_NEAR(vt::move_towards_angle(10, 350, 5), 5.0f, 1e-4f);
}

TEST(MathScalar, RoundHalfEven) {
    struct Case {
        float in, out;
    };
    // Ties go to the even neighbour: 0.5 to 0, 1.5 and 2.5 both to 2. 0.49999997 is the float just
    // below a half; adding 0.5 and flooring would round the sum up to 1.
    const std::vector<Case> cases = {
        {0.5f, 0},   {1.5f, 2},   {2.5f, 2},    {3.5f, 4},   {-1.5f, -2}, {-2.5f, -2},
        {0.49999997f, 0}, {0.50000006f, 1}, {2.6f, 3}, {-2.6f, -3}, {3.0f, 3}, {-0.2f, 0},
        {8388607.5f, 8388608.0f},  // the last float with a half
        {1e20f, 1e20f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vt::round_half_even(c.in), c.out) << c.in;
        // Keeps 1e20 away from the cast, which is undefined for values outside int; the limits are
        // checked on their own below.
        if (std::fabs(c.out) < 1e9f) {
            EXPECT_EQ(vt::round_half_even_int(c.in), static_cast<int>(c.out)) << c.in;
        }
    }
    // The table cannot see this, as -0 compares equal to 0; small negative inputs must keep their
    // sign bit.
    EXPECT_TRUE(std::signbit(vt::round_half_even(-0.5f)));
    EXPECT_TRUE(std::signbit(vt::round_half_even(-0.2f)));
    EXPECT_FALSE(std::signbit(vt::round_half_even(0.5f)));
    // Values too large for int stop at its limits and NaN becomes 0, where a plain cast would be
    // undefined.
    EXPECT_EQ(vt::round_half_even_int(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(vt::round_half_even_int(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(vt::round_half_even_int(std::numeric_limits<float>::quiet_NaN()), 0);
}

// ---- smooth_damp ----

TEST(MathSmoothDamp, ConvergesWithoutOvershoot) {
    // Each dt covers about ten seconds, from some 2000 short steps down to 20 steps of 0.5, longer
    // than the smoothing time of 0.3. No step may move back or pass 10.
    for (float dt : {0.005f, 0.02f, 0.1f, 0.5f}) {
        float x = 0.0f, v = 0.0f;
        for (int i = 0; i < static_cast<int>(10.0f / dt); ++i) {
            const float next = vt::smooth_damp(x, 10.0f, v, 0.3f, dt);
            ASSERT_GE(next, x) << "dt " << dt << " step " << i;
            ASSERT_LE(next, 10.0f) << "dt " << dt << " step " << i;
            x = next;
        }
        EXPECT_NEAR(x, 10.0f, 1e-3f) << "dt " << dt;
        EXPECT_NEAR(v, 0.0f, 1e-2f) << "dt " << dt;
    }
}

TEST(MathSmoothDamp, HonoursMaxSpeed) {
    const float dt = 0.02f, max_speed = 2.0f;
    float x = 0.0f, v = 0.0f, top = 0.0f;
    for (int i = 0; i < 1000; ++i) {
        const float next = vt::smooth_damp(x, 100.0f, v, 0.5f, max_speed, dt);
        top = std::max(top, (next - x) / dt);
        x = next;
    }
    EXPECT_LE(top, max_speed * 1.001f);
    // Without this lower bound, a function that merely crawled would pass the limit check.
    EXPECT_GT(top, max_speed * 0.95f);  // and actually travels near it
    // 1000 steps of 0.02 are 20 s, and 20 s at 2 units per second make 40; the tolerance leaves
    // room for the run-up.
    EXPECT_NEAR(x, 40.0f, 2.0f);
}

TEST(MathSmoothDamp, GuardStopsAtTheTargetAndZeroStepIsStill) {
    // A fast incoming velocity would carry past the target; the step lands on it and stops.
    float v = 50.0f;
    EXPECT_EQ(vt::smooth_damp(0.0f, 1.0f, v, 1.0f, 0.1f), 1.0f);
    EXPECT_EQ(v, 0.0f);

    // With no time passing, the velocity must survive unchanged; working it out as distance over
    // dt would be 0 / 0.
    v = 3.0f;
    EXPECT_EQ(vt::smooth_damp(4.0f, 4.0f, v, 0.3f, 0.0f), 4.0f);
    EXPECT_EQ(v, 3.0f);
    v = 0.0f;
    EXPECT_EQ(vt::smooth_damp(4.0f, 4.0f, v, 0.3f, 0.02f), 4.0f);
    EXPECT_EQ(v, 0.0f);
}

TEST(MathSmoothDamp, VectorConvergesAndHonoursMaxSpeed) {
    const Vec3 target(3, -4, 0);
    Vec3 p(0), v(0);
    float last = vt::distance(p, target);
    for (int i = 0; i < 500; ++i) {
        const Vec3 next = vt::smooth_damp(p, target, v, 0.2f, 0.02f);
        const float d = vt::distance(next, target);
        // The distance to the target may not grow from step to step, apart from a little rounding.
        ASSERT_LE(d, last + 1e-6f);
        last = d;
        p = next;
    }
    EXPECT_TRUE(near_vec(p, target, 1e-3f));

    p = Vec3(0);
    v = Vec3(0);
    for (int i = 0; i < 300; ++i) {
        const Vec3 next = vt::smooth_damp(p, Vec3(100, 0, 100), v, 0.5f, 1.5f, 0.02f);
        // The limit applies to the length of the move. Clamping X and Z separately would allow
        // about 2.12 on this diagonal.
        ASSERT_LE(vt::distance(next, p) / 0.02f, 1.5f * 1.001f);
        p = next;
    }
    // An incoming 50 along Z would overshoot the target 1 unit away, so the step ends on it and
    // the velocity is cleared.
    Vec3 fast(0, 0, 50);
    EXPECT_TRUE(near_vec(vt::smooth_damp(Vec3(0), Vec3(0, 0, 1), fast, 1.0f, 0.1f), Vec3(0, 0, 1)));
    EXPECT_TRUE(near_vec(fast, Vec3(0)));
}

// The angle climbs from 350 through 360 to about 370 without being wrapped, which is why it never
// falls between steps. The last check rules out an extra turn.
TEST(MathSmoothDamp, AngleGoesTheShortWay) {
    float a = 350.0f, v = 0.0f;
    for (int i = 0; i < 300; ++i) {
        const float next = vt::smooth_damp_angle(a, 10.0f, v, 0.2f, 0.02f);
        ASSERT_GE(next, a);
        a = next;
    }
    EXPECT_NEAR(wrap360(a), 10.0f, 1e-2f);
    EXPECT_LT(a, 371.0f);
}

// ---- Vectors ----

TEST(MathVector, AnglesAndProjections) {
    EXPECT_NEAR(vt::angle(kRight, Vec3(0, 3, 0)), 90.0f, 1e-4f);
    EXPECT_NEAR(vt::angle(kRight, -kRight), 180.0f, 1e-4f);
    // The sideways part of 1e-4 is an angle of 1e-4 radians, or 0.0057295779 degrees; its cosine
    // rounds to 1 in a float.
    EXPECT_NEAR(vt::angle(kRight, Vec3(1, 1e-4f, 0)), 0.0057295779f, 1e-6f);  // small angles stay accurate
    EXPECT_EQ(vt::angle(Vec3(0), kRight), 0.0f);
    EXPECT_NEAR(vt::signed_angle(kFwd, kRight, kUp), 90.0f, 1e-4f);  // like a positive yaw
    EXPECT_NEAR(vt::signed_angle(kFwd, -kRight, kUp), -90.0f, 1e-4f);
    EXPECT_NEAR(vt::signed_angle(kFwd, kRight, -kUp), -90.0f, 1e-4f);

    EXPECT_FLOAT_EQ(vt::distance(Vec3(1, 2, 3), Vec3(4, 6, 3)), 5.0f);
    // The normal need not be unit length, and a zero normal leaves the vector as it was.
    EXPECT_TRUE(near_vec(vt::project_on_plane(Vec3(1, 2, 3), Vec3(0, 2, 0)), Vec3(1, 0, 3)));
    EXPECT_TRUE(near_vec(vt::project_on_plane(Vec3(1, 2, 3), Vec3(0)), Vec3(1, 2, 3)));
    EXPECT_TRUE(near_vec(vt::reflect(Vec3(1, -1, 0), kUp), Vec3(1, 1, 0)));
}

TEST(MathVector, LengthHelpers) {
    // Length 5 cut to 2.5 halves each component; a limit of 6 changes nothing.
    EXPECT_TRUE(near_vec(vt::clamp_magnitude(Vec3(3, 4, 0), 2.5f), Vec3(1.5f, 2, 0)));
    EXPECT_TRUE(near_vec(vt::clamp_magnitude(Vec3(3, 4, 0), 6.0f), Vec3(3, 4, 0)));
    EXPECT_TRUE(near_vec(vt::normalized(Vec3(0, 0, 2)), kFwd));
    EXPECT_EQ(vt::normalized(Vec3(0)), Vec3(0));
    // Vectors this short count as zero, so rounding noise is not blown up into a direction.
    EXPECT_EQ(vt::normalized(Vec3(1e-7f, 0, 0)), Vec3(0));
    EXPECT_TRUE(near_vec(vt::move_towards(Vec3(0), Vec3(10, 0, 0), 3), Vec3(3, 0, 0)));
    EXPECT_EQ(vt::move_towards(Vec3(9, 0, 0), Vec3(10, 0, 0), 3), Vec3(10, 0, 0));
    // Start equals target and the step is 0, so there is no direction to normalize; the point must
    // come back exactly.
    EXPECT_EQ(vt::move_towards(Vec3(1), Vec3(1), 0), Vec3(1));
    EXPECT_TRUE(near_vec(vt::lerp(Vec3(0), Vec3(2, 4, 6), 0.5f), Vec3(1, 2, 3)));
    EXPECT_TRUE(near_vec(vt::lerp(Vec3(0), Vec3(2, 4, 6), 2.0f), Vec3(2, 4, 6)));
    EXPECT_TRUE(near_vec(vt::lerp_unclamped(Vec3(0), Vec3(2, 4, 6), 2.0f), Vec3(4, 8, 12)));
}
