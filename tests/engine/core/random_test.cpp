#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "engine/core/random.h"

namespace rnd = vt::random;

namespace {

// Leaves the global generator as the test found it.
class Random : public ::testing::Test {
protected:
    void SetUp() override { saved_ = rnd::state(); }
    void TearDown() override { rnd::set_state(saved_); }

private:
    vt::Random::State saved_;
};

// Seeds whose first word maps to the very ends of value(): found by search for these tests.
constexpr std::uint32_t kSeedFirstValueZero = 68341133u;
constexpr std::uint32_t kSeedFirstValueOne = 14784396u;

}  // namespace

TEST_F(Random, SeedGivesTheRecordedSequence) {
    // Recorded from this implementation: a change of the mapping from raw words to values
    // changes every replayed game, so it must show up here.
    rnd::seed(1234);
    EXPECT_EQ(rnd::value(), 0.191519454f);
    EXPECT_EQ(rnd::value(), 0.497663647f);
    EXPECT_EQ(rnd::value(), 0.622108817f);
    EXPECT_EQ(rnd::value(), 0.81783849f);
    const std::vector<int> ints = {43, 61, 78, 77, 77, 86};
    for (int expected : ints) EXPECT_EQ(rnd::range(0, 100), expected);
    EXPECT_EQ(rnd::range(-3.0f, 7.0f), -0.274073482f);
    EXPECT_EQ(rnd::range(-3.0f, 7.0f), -1.49363077f);
    EXPECT_EQ(rnd::range(-3.0f, 7.0f), -0.235357523f);
    const vt::Vec3 p = rnd::on_unit_sphere();
    EXPECT_EQ(p, vt::Vec3(0.00541031081f, -0.0715817064f, 0.997420073f));
    const vt::Quat q = rnd::rotation();
    EXPECT_EQ(q, vt::Quat(-0.303950399f, -0.395862848f, 0.498275369f, 0.708962917f));
}

TEST_F(Random, SameSeedSameStreamAndStateReplays) {
    rnd::seed(7);
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) first.push_back(rnd::value());
    rnd::seed(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(rnd::value(), first[static_cast<std::size_t>(i)]);
    rnd::seed(8);
    EXPECT_NE(rnd::value(), first[0]);

    rnd::seed(99);
    rnd::range(0, 10);
    const vt::Random::State mark = rnd::state();
    const int a = rnd::range(0, 1000000);
    const vt::Vec3 b = rnd::inside_unit_sphere();
    rnd::set_state(mark);
    EXPECT_EQ(rnd::range(0, 1000000), a);
    EXPECT_EQ(rnd::inside_unit_sphere(), b);

    // An own generator is a separate stream and leaves the global one alone.
    rnd::seed(5);
    const vt::Random::State before = rnd::state();
    vt::Random own(5);
    own.value();
    EXPECT_TRUE(rnd::state() == before);
    rnd::value();
    EXPECT_EQ(own.value(), rnd::value());
}

TEST_F(Random, FloatRangesIncludeBothEnds) {
    rnd::seed(kSeedFirstValueZero);
    EXPECT_EQ(rnd::value(), 0.0f);
    rnd::seed(kSeedFirstValueOne);
    EXPECT_EQ(rnd::value(), 1.0f);
    rnd::seed(kSeedFirstValueZero);
    EXPECT_EQ(rnd::range(0.1f, 0.7f), 0.1f);
    rnd::seed(kSeedFirstValueOne);
    EXPECT_EQ(rnd::range(0.1f, 0.7f), 0.7f);
    rnd::seed(kSeedFirstValueOne);
    EXPECT_EQ(rnd::range(2.5f, -1.0f), -1.0f);  // reversed bounds work too

    rnd::seed(3);
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = rnd::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        const float r = rnd::range(-2.0f, -1.5f);
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, -1.5f);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST_F(Random, IntRangesExcludeTheTop) {
    rnd::seed(11);
    struct Case {
        int a, b;
        std::set<int> values;
    };
    const std::vector<Case> cases = {
        {0, 3, {0, 1, 2}},
        {-2, 1, {-2, -1, 0}},
        {5, 2, {3, 4, 5}},  // reversed: (2, 5]
        {7, 8, {7}},
        {4, 4, {4}},
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 500; ++i) seen.insert(rnd::range(c.a, c.b));
        EXPECT_EQ(seen, c.values) << c.a << ", " << c.b;
    }
    for (int i = 0; i < 1000; ++i) {
        const int full = rnd::range(INT_MIN, INT_MAX);
        ASSERT_LT(full, INT_MAX);
        const int rev = rnd::range(INT_MAX, INT_MIN);
        ASSERT_GT(rev, INT_MIN);
    }
}

TEST_F(Random, IntRangeIsEven) {
    rnd::seed(21);
    std::vector<int> counts(6, 0);
    const int n = 60000;
    for (int i = 0; i < n; ++i) ++counts[static_cast<std::size_t>(rnd::range(0, 6))];
    for (int c : counts) EXPECT_NEAR(c, n / 6, n / 6 / 20);

    // A span of 3 * 2^30 is where a plain multiply-shift mapping is worst: every third value
    // would come up twice as often.
    int multiples_of_three = 0;
    for (int i = 0; i < 6000; ++i) {
        const std::int64_t offset = std::int64_t{rnd::range(INT_MIN, 1 << 30)} - INT_MIN;
        if (offset % 3 == 0) ++multiples_of_three;
    }
    EXPECT_NEAR(multiples_of_three, 2000, 150);
}

TEST_F(Random, PointsAndRotations) {
    rnd::seed(42);
    vt::Vec3 sphere_mean(0), surface_mean(0), turned_mean(0);
    vt::Vec2 circle_mean(0);
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        const vt::Vec3 in = rnd::inside_unit_sphere();
        ASSERT_LE(glm::length(in), 1.0f + 1e-6f);
        const vt::Vec2 disc = rnd::inside_unit_circle();
        ASSERT_LE(glm::length(disc), 1.0f + 1e-6f);
        const vt::Vec3 on = rnd::on_unit_sphere();
        ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
        const vt::Quat q = rnd::rotation();
        ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
        sphere_mean += in;
        circle_mean += disc;
        surface_mean += on;
        turned_mean += q * vt::kVecForward;
    }
    // Spread over every direction, not heaped on one side.
    EXPECT_LT(glm::length(sphere_mean / float(n)), 0.05f);
    EXPECT_LT(glm::length(circle_mean / float(n)), 0.05f);
    EXPECT_LT(glm::length(surface_mean / float(n)), 0.05f);
    EXPECT_LT(glm::length(turned_mean / float(n)), 0.05f);
}

TEST_F(Random, PerlinIsBoundedSmoothAndSeedIndependent) {
    float lo = 1.0f, hi = 0.0f;
    for (float x = -20.0f; x < 20.0f; x += 0.173f) {
        for (float y = -20.0f; y < 20.0f; y += 0.191f) {
            const float n = rnd::perlin(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
    }
    EXPECT_LT(lo, 0.2f);  // it does vary
    EXPECT_GT(hi, 0.8f);

    for (float x : {0.0f, 3.0f, -7.0f, 250.0f}) EXPECT_EQ(rnd::perlin(x, 2.0f), 0.5f);

    // Small steps make small changes, also across cell borders and through zero.
    for (float x = -3.0f; x < 3.0f; x += 0.001f) {
        ASSERT_LT(std::fabs(rnd::perlin(x + 0.001f, 0.37f) - rnd::perlin(x, 0.37f)), 0.005f) << x;
        ASSERT_LT(std::fabs(rnd::perlin(1.61f, x + 0.001f) - rnd::perlin(1.61f, x)), 0.005f) << x;
    }

    rnd::seed(1);
    const float a = rnd::perlin(0.3f, 0.7f);
    rnd::seed(2);
    EXPECT_EQ(rnd::perlin(0.3f, 0.7f), a);
    EXPECT_EQ(a, 0.605498791f);  // recorded: the noise is part of replayed content
    EXPECT_EQ(rnd::perlin(12.25f, -3.5f), 0.330812514f);
    EXPECT_EQ(rnd::perlin(12.25f + 256.0f, -3.5f), rnd::perlin(12.25f, -3.5f));
    EXPECT_EQ(rnd::perlin(NAN, 1.0f), 0.5f);
}

TEST_F(Random, PointsAndRotationsTakeTheirComponentsInOrderWhateverTheCompiler) {
    // Replays the draws by hand, x first, and finds the first accepted candidate; the generators
    // must agree exactly, so a seed gives the same point under every compiler.
    auto first_accepted = [](int components, bool (*accept)(const vt::Vec4&)) {
        vt::Random by_hand(7);
        for (;;) {
            vt::Vec4 p(0.f);
            for (int i = 0; i < components; ++i) p[i] = by_hand.range(-1.0f, 1.0f);
            if (accept(p)) return p;
        }
    };
    auto inside = [](const vt::Vec4& p) { return glm::dot(p, p) <= 1.0f; };
    auto shell = [](const vt::Vec4& p) { return glm::dot(p, p) <= 1.0f && glm::dot(p, p) > 1e-4f; };

    vt::Random drawn(7);
    const vt::Vec4 ball = first_accepted(3, inside);
    EXPECT_EQ(drawn.inside_unit_sphere(), vt::Vec3(ball));
    drawn.seed(7);
    const vt::Vec4 disc = first_accepted(2, inside);
    EXPECT_EQ(drawn.inside_unit_circle(), vt::Vec2(disc));
    drawn.seed(7);
    const vt::Vec4 surface = first_accepted(3, shell);
    EXPECT_EQ(drawn.on_unit_sphere(), vt::Vec3(surface) / std::sqrt(glm::dot(surface, surface)));
    drawn.seed(7);
    const vt::Vec4 turn = first_accepted(4, shell);
    const vt::Vec4 u = turn / std::sqrt(glm::dot(turn, turn));
    EXPECT_EQ(drawn.rotation(), vt::Quat(u.w, u.x, u.y, u.z));
}
