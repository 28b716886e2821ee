#include "engine/core/random.h"

#include <array>
#include <cmath>

namespace vt {

float Random::value() {
    // The top 24 bits give exactly representable steps of 1 / (2^24 - 1), from 0 to 1 inclusive.
    const std::uint32_t bits = next_u32() >> 8;
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::range(float a, float b) {
    const float t = value();
    // This form lands exactly on a at t = 0 and on b at t = 1; the clamp removes rounding excursions.
    const float r = a * (1.0f - t) + b * t;
    return a < b ? clamp(r, a, b) : clamp(r, b, a);
}

std::uint32_t Random::below(std::uint32_t span) {
    // Multiply-shift with rejection of the few low products that would bias the result.
    std::uint64_t m = static_cast<std::uint64_t>(next_u32()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(next_u32()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

int Random::range(int a, int b) {
    if (a == b) return a;
    const std::int64_t lo = a;
    const std::int64_t hi = b;
    if (a < b) return static_cast<int>(lo + below(static_cast<std::uint32_t>(hi - lo)));
    return static_cast<int>(lo - below(static_cast<std::uint32_t>(lo - hi)));
}

// The components of a point are drawn into named values, x first: the order in which a
// constructor's arguments are evaluated differs between compilers, and a seed must give the same
// point everywhere.
Vec3 Random::inside_unit_sphere() {
    for (;;) {
        const float x = range(-1.0f, 1.0f);
        const float y = range(-1.0f, 1.0f);
        const float z = range(-1.0f, 1.0f);
        const Vec3 p(x, y, z);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec2 Random::inside_unit_circle() {
    for (;;) {
        const float x = range(-1.0f, 1.0f);
        const float y = range(-1.0f, 1.0f);
        const Vec2 p(x, y);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::on_unit_sphere() {
    // A uniform point of the ball, pushed out to the surface; points too close to the centre
    // are redrawn so the direction stays accurate.
    for (;;) {
        const float x = range(-1.0f, 1.0f);
        const float y = range(-1.0f, 1.0f);
        const float z = range(-1.0f, 1.0f);
        const Vec3 p(x, y, z);
        const float len2 = glm::dot(p, p);
        if (len2 <= 1.0f && len2 > 1e-4f) return p / std::sqrt(len2);
    }
}

Quat Random::rotation() {
    // A uniform direction in four dimensions is a uniform unit quaternion, hence a uniform rotation.
    for (;;) {
        const float x = range(-1.0f, 1.0f);
        const float y = range(-1.0f, 1.0f);
        const float z = range(-1.0f, 1.0f);
        const float w = range(-1.0f, 1.0f);
        const Vec4 p(x, y, z, w);
        const float len2 = glm::dot(p, p);
        if (len2 <= 1.0f && len2 > 1e-4f) {
            const Vec4 u = p / std::sqrt(len2);
            return Quat(u.w, u.x, u.y, u.z);
        }
    }
}

namespace random {

Random& global() {
    static Random generator;
    return generator;
}

void seed(std::uint32_t s) { global().seed(s); }
float value() { return global().value(); }
float range(float a, float b) { return global().range(a, b); }
int range(int a, int b) { return global().range(a, b); }
Vec3 inside_unit_sphere() { return global().inside_unit_sphere(); }
Vec2 inside_unit_circle() { return global().inside_unit_circle(); }
Vec3 on_unit_sphere() { return global().on_unit_sphere(); }
Quat rotation() { return global().rotation(); }
Random::State state() { return global().state(); }
void set_state(const Random::State& s) { global().set_state(s); }

namespace {

// The lattice hash: a fixed shuffle of 0..255, doubled so that two lookups never need wrapping.
// Built at compile time from a small fixed generator, so it does not depend on any seed.
constexpr std::array<std::uint8_t, 512> make_permutation() {
    std::array<std::uint8_t, 512> p{};
    for (int i = 0; i < 256; ++i) p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    std::uint32_t s = 0x9E3779B9u;
    for (int i = 255; i > 0; --i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        const auto j = static_cast<std::size_t>(s % static_cast<std::uint32_t>(i + 1));
        const auto k = static_cast<std::size_t>(i);
        const std::uint8_t t = p[k];
        p[k] = p[j];
        p[j] = t;
    }
    for (std::size_t i = 0; i < 256; ++i) p[i + 256] = p[i];
    return p;
}

constexpr std::array<std::uint8_t, 512> kPerm = make_permutation();

// Eight gradient directions, all of length sqrt(2), which keeps the noise within -1..1.
float gradient(std::uint8_t hash, float x, float y) {
    constexpr float r2 = 1.41421356f;
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return r2 * x;
        case 5: return -r2 * x;
        case 6: return r2 * y;
        default: return -r2 * y;
    }
}

// 6t^5 - 15t^4 + 10t^3: smooth value and slope across cell borders.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

std::size_t cell(float floored) { return static_cast<std::size_t>(static_cast<int>(std::fmod(floored, 256.0f)) & 255); }

}  // namespace

float perlin(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const std::size_t ix = cell(fx);
    const std::size_t iy = cell(fy);
    const float dx = x - fx;
    const float dy = y - fy;

    const std::uint8_t h00 = kPerm[kPerm[ix] + iy];
    const std::uint8_t h10 = kPerm[kPerm[ix + 1] + iy];
    const std::uint8_t h01 = kPerm[kPerm[ix] + iy + 1];
    const std::uint8_t h11 = kPerm[kPerm[ix + 1] + iy + 1];

    const float u = fade(dx);
    const float v = fade(dy);
    const float bottom = lerp_unclamped(gradient(h00, dx, dy), gradient(h10, dx - 1.0f, dy), u);
    const float top = lerp_unclamped(gradient(h01, dx, dy - 1.0f), gradient(h11, dx - 1.0f, dy - 1.0f), u);
    const float n = lerp_unclamped(bottom, top, v);
    return clamp01(0.5f + 0.5f * n);
}

}  // namespace random
}  // namespace vt
