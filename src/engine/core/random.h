#pragma once
// Seeded pseudo-random numbers that come out the same on every platform and standard library.
//
// std::mt19937 supplies the raw 32-bit words (its output is fixed by the language standard); the
// mapping of those words to floats, integer ranges, points and rotations is our own, so a seed
// always replays the same game. The library's distributions are deliberately not used: their
// results differ between implementations.
//
// `vt::random::...` works on one global generator (seed it at start-up and in tests); a
// `vt::Random` of your own gives an independent stream.
#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace vt {

class Random {
public:
    using State = std::mt19937;
    static constexpr std::uint32_t kDefaultSeed = 5489u;

    explicit Random(std::uint32_t seed = kDefaultSeed) : gen_(seed) {}

    void seed(std::uint32_t s) { gen_.seed(s); }

    // The next raw 32-bit word.
    std::uint32_t next_u32() { return static_cast<std::uint32_t>(gen_()); }
    // Float in [0, 1], both ends included (24-bit resolution, every step equally likely).
    float value();
    // Float between a and b, both ends included; the order of a and b does not matter.
    float range(float a, float b);
    // Integer in [a, b): a included, b never reached. a == b gives a. With a > b the range is
    // mirrored: values in (b, a], so range(5, 2) gives 3, 4 or 5.
    int range(int a, int b);

    // Uniform point inside (or on) the unit sphere / disc; uniform point on the unit sphere.
    Vec3 inside_unit_sphere();
    Vec2 inside_unit_circle();
    Vec3 on_unit_sphere();
    // Uniformly distributed rotation.
    Quat rotation();

    const State& state() const { return gen_; }
    void set_state(const State& s) { gen_ = s; }

private:
    // Uniform integer in [0, span), span >= 1, without modulo bias.
    std::uint32_t below(std::uint32_t span);

    State gen_;
};

namespace random {

// The global generator behind the functions below.
Random& global();

void seed(std::uint32_t s);
float value();
float range(float a, float b);
int range(int a, int b);
Vec3 inside_unit_sphere();
Vec2 inside_unit_circle();
Vec3 on_unit_sphere();
Quat rotation();

// Snapshot and restore of the global generator (for replaying a stretch of draws).
Random::State state();
void set_state(const Random::State& s);

// Two-dimensional gradient noise in 0..1: smooth, 0.5 at every integer lattice point, repeating
// every 256 units, and the same for the same input whatever the generator's seed.
float perlin(float x, float y);

}  // namespace random
}  // namespace vt
