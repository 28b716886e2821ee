#include "engine/audio/builtin_clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/log.h"

namespace vt::audio {
namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

constexpr std::array<std::string_view, 12> kNames = {"shot",      "click", "reload", "ready",      "footsteps",
                                                      "hurt",      "alarm", "door",   "explosion",  "shot_light",
                                                      "shot_heavy", "shot_blast"};

// Everything a synthesiser needs: a buffer of a given length, a fixed noise stream, filters.
class Synth {
public:
    explicit Synth(double seconds, std::uint32_t seed)
        : out(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f), state_(seed) {}

    std::vector<float> out;

    size_t size() const { return out.size(); }
    static double t(size_t i) { return static_cast<double>(i) / kRate; }
    // White noise in -1..1.
    double noise() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }
    // Coefficient of a one-pole low-pass at `hz`.
    static double pole(double hz) { return 1.0 - std::exp(-kTwoPi * hz / kRate); }

    // An exponentially decaying hit at `at` seconds: a tone gliding from f0 to f1 plus filtered noise.
    void hit(double at, double f0, double f1, double tone_decay, double noise_hz, double noise_decay, double tone_amp,
             double noise_amp) {
        const auto first = static_cast<size_t>(at * kRate);
        double phase = 0, lp = 0;
        const double a = pole(noise_hz);
        for (size_t i = first; i < size(); ++i) {
            const double dt = t(i - first);
            const double f = f1 + (f0 - f1) * std::exp(-dt / (tone_decay * 0.7));
            phase += kTwoPi * f / kRate;
            lp += a * (noise() - lp);
            const double v = tone_amp * std::sin(phase) * std::exp(-dt / tone_decay) +
                             noise_amp * lp * std::exp(-dt / noise_decay);
            out[i] += static_cast<float>(v);
            if (dt > 12 * std::max(tone_decay, noise_decay)) break;
        }
    }

    std::vector<float> finish(double peak = 0.8) {
        float m = 0;
        for (float v : out) m = std::max(m, std::fabs(v));
        if (m > 0)
            for (float& v : out) v = static_cast<float>(v * peak / m);
        return std::move(out);
    }

private:
    std::uint32_t state_;
};

std::vector<float> make_shot() {
    Synth s(0.45, 0x5407u);
    s.hit(0, 110, 48, 0.08, 3200, 0.055, 0.9, 1.6);
    for (size_t i = 0; i < 66 && i < s.size(); ++i) s.out[i] += static_cast<float>(s.noise() * (1.0 - i / 66.0));
    return s.finish();
}

// A short, bright crack (pistols, small automatics).
std::vector<float> make_shot_light() {
    Synth s(0.3, 0x5411u);
    s.hit(0, 240, 90, 0.04, 5200, 0.035, 0.7, 1.5);
    for (size_t i = 0; i < 44 && i < s.size(); ++i) s.out[i] += static_cast<float>(s.noise() * (1.0 - i / 44.0));
    return s.finish();
}

// A deep report with a long tail (rifles that hit hard).
std::vector<float> make_shot_heavy() {
    Synth s(0.9, 0x5433u);
    s.hit(0, 85, 36, 0.16, 2400, 0.12, 1.0, 1.8);
    for (size_t i = 0; i < 90 && i < s.size(); ++i) s.out[i] += static_cast<float>(s.noise() * (1.0 - i / 90.0));
    return s.finish();
}

// A wide, dull boom (shotguns).
std::vector<float> make_shot_blast() {
    Synth s(0.7, 0x5422u);
    s.hit(0, 70, 40, 0.11, 1600, 0.09, 1.1, 2.2);
    s.hit(0.012, 140, 60, 0.05, 4000, 0.04, 0.4, 0.8);
    return s.finish();
}

std::vector<float> make_click() {
    Synth s(0.05, 0xC11Cu);
    s.hit(0, 1800, 1800, 0.004, 6000, 0.002, 1.0, 0.6);
    return s.finish();
}

std::vector<float> make_reload() {
    Synth s(0.7, 0x2E10u);
    s.hit(0.0, 2600, 2400, 0.012, 5000, 0.006, 0.8, 0.5);
    // The slide: a soft band of noise.
    double lo = 0, hi = 0;
    for (size_t i = static_cast<size_t>(0.12 * kRate); i < static_cast<size_t>(0.4 * kRate); ++i) {
        const double n = s.noise();
        hi += Synth::pole(2500) * (n - hi);
        lo += Synth::pole(600) * (n - lo);
        const double x = (Synth::t(i) - 0.12) / 0.28;
        s.out[i] += static_cast<float>(0.5 * (hi - lo) * std::sin(3.14159265 * x));
    }
    s.hit(0.5, 1300, 1100, 0.02, 3000, 0.01, 1.0, 0.7);
    return s.finish();
}

std::vector<float> make_ready() {
    Synth s(0.25, 0x4EADu);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double x = Synth::t(i) / 0.25;
        phase += kTwoPi * (400 + 500 * x) / kRate;
        s.out[i] = static_cast<float>(std::sin(phase) * std::sin(3.14159265 * x));
    }
    return s.finish();
}

std::vector<float> make_footsteps() {
    Synth s(1.0, 0xF007u);
    s.hit(0.0, 80, 60, 0.04, 450, 0.03, 0.6, 1.4);
    s.hit(0.5, 75, 55, 0.04, 420, 0.03, 0.6, 1.3);
    return s.finish();
}

std::vector<float> make_hurt() {
    Synth s(0.45, 0x4027u);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Synth::t(i);
        const double f = 320 - 140 * t / 0.45 + 12 * std::sin(kTwoPi * 18 * t);
        phase += kTwoPi * f / kRate;
        const double env = std::min(1.0, t / 0.02) * std::exp(-t / 0.18);
        s.out[i] = static_cast<float>(env * (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase)));
    }
    return s.finish();
}

std::vector<float> make_alarm() {
    Synth s(1.0, 0xA1A2u);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Synth::t(i);
        phase += kTwoPi * (t < 0.5 ? 880 : 660) / kRate;
        // Soft square; whole periods of both tones fit their halves, so the loop has no click.
        s.out[i] = static_cast<float>(std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5);
    }
    return s.finish(0.6);
}

std::vector<float> make_door() {
    Synth s(1.2, 0xD002u);
    double lp = 0, phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Synth::t(i);
        lp += Synth::pole(150) * (s.noise() - lp);
        phase += kTwoPi * 55 / kRate;
        const double env = std::min(1.0, t / 0.15) * std::clamp((1.0 - t) / 0.2, 0.0, 1.0);
        s.out[i] = static_cast<float>(env * (2.5 * lp + 0.3 * std::sin(phase) * (0.7 + 0.3 * std::sin(kTwoPi * 3 * t))));
    }
    s.hit(1.02, 90, 60, 0.05, 500, 0.04, 0.8, 1.5);
    return s.finish();
}

std::vector<float> make_explosion() {
    Synth s(1.8, 0xB00Au);
    double lp = 0, phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Synth::t(i);
        const double cutoff = 200 + 1800 * std::exp(-t / 0.25);
        lp += Synth::pole(cutoff) * (s.noise() - lp);
        phase += kTwoPi * (35 + 25 * std::exp(-t / 0.2)) / kRate;
        const double env = std::min(1.0, t / 0.005);
        s.out[i] = static_cast<float>(env * (2.0 * lp * std::exp(-t / 0.45) + 0.8 * std::sin(phase) * std::exp(-t / 0.3)));
    }
    return s.finish();
}

using Maker = std::vector<float> (*)();
constexpr std::array<Maker, kNames.size()> kMakers = {make_shot,       make_click,      make_reload,    make_ready,
                                                      make_footsteps,  make_hurt,       make_alarm,     make_door,
                                                      make_explosion,  make_shot_light, make_shot_heavy, make_shot_blast};

}  // namespace

std::shared_ptr<const SoundClip> builtin_clip(std::string_view name) {
    static std::array<std::shared_ptr<const SoundClip>, kNames.size()> made;
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] != name) continue;
        if (!made[i]) made[i] = std::make_shared<const SoundClip>(std::string(name), kRate, 1, kMakers[i]());
        return made[i];
    }
    logf("there is no built-in sound '{}'", name);
    return nullptr;
}

std::span<const std::string_view> builtin_clip_names() { return kNames; }

}  // namespace vt::audio
