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

constexpr std::array<std::string_view, 16> kNames = {
    "shot",       "click",      "reload",       "ready",          "footsteps",     "hurt",
    "alarm",      "door",       "explosion",    "shot_light",     "shot_heavy",    "shot_blast",
    "tally",      "ambient_wind", "ambient_forest", "ambient_night"};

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

    // Makes the buffer loop without a seam: its last `fade` seconds are faded into its start and
    // then dropped, so that the end runs on into the beginning.
    void loop_seam(double fade) {
        const auto n = static_cast<size_t>(fade * kRate);
        if (n == 0 || 2 * n > size()) return;
        const size_t tail = size() - n;
        for (size_t i = 0; i < n; ++i) {
            const double w = static_cast<double>(i) / static_cast<double>(n);
            out[i] = static_cast<float>(out[i] * w + out[tail + i] * (1.0 - w));
        }
        out.resize(tail);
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

// The results' count-up: a quick run of soft ticks rising in pitch.
std::vector<float> make_tally() {
    Synth s(0.6, 0x7A11u);
    for (int k = 0; k < 8; ++k) s.hit(k * 0.07, 1400 + 90 * k, 1200 + 90 * k, 0.012, 6000, 0.004, 0.9, 0.3);
    return s.finish(0.6);
}

// Ambient loops, eight seconds each (the slow swells repeat a whole number of times in a loop),
// made half a second longer and then folded onto their start by `loop_seam`. `sample` gives the
// sample at a time from the synthesiser's noise and its own filter state.
constexpr double kAmbientLength = 8.0, kAmbientSeam = 0.5;

template <class Sample>
Synth ambient(std::uint32_t seed, Sample sample) {
    Synth s(kAmbientLength + kAmbientSeam, seed);
    for (size_t i = 0; i < s.size(); ++i) s.out[i] = static_cast<float>(sample(s, Synth::t(i)));
    return s;
}

// Wind over an open yard: low rumbling noise with gusts and a faint whistle.
std::vector<float> make_ambient_wind() {
    Synth s = ambient(0xA3B1u, [low = 0.0, band = 0.0, band_low = 0.0, phase = 0.0](Synth& n, double t) mutable {
        const double gust = 0.55 + 0.3 * std::sin(kTwoPi * t / 4.0) + 0.15 * std::sin(kTwoPi * t / 1.6 + 1.3);
        const double white = n.noise();
        low += Synth::pole(220) * (white - low);
        band += Synth::pole(900 + 500 * gust) * (white - band);
        band_low += Synth::pole(500) * (band - band_low);
        phase += kTwoPi * (620 + 90 * gust) / kRate;
        return gust * (2.2 * low + 1.6 * (band - band_low)) + 0.015 * gust * gust * std::sin(phase);
    });
    s.loop_seam(kAmbientSeam);
    return s.finish(0.5);
}

// A valley in the woods: leaves in a light breeze, a distant stream and now and then a bird.
std::vector<float> make_ambient_forest() {
    Synth s = ambient(0xF0E5u, [leaves = 0.0, leaves_low = 0.0, stream = 0.0](Synth& n, double t) mutable {
        leaves += Synth::pole(4000) * (n.noise() - leaves);
        leaves_low += Synth::pole(1500) * (leaves - leaves_low);
        stream += Synth::pole(400) * (n.noise() - stream);
        const double breeze = 0.5 + 0.35 * std::sin(kTwoPi * t / 8.0) + 0.15 * std::sin(kTwoPi * t / 2.0);
        return 0.6 * breeze * (leaves - leaves_low) + 0.9 * stream * (0.8 + 0.2 * std::sin(kTwoPi * t * 3.0));
    });
    // Birds: short chirps gliding down, a pair or a trill each.
    const struct {
        double at, f0, f1;
        int notes;
    } calls[] = {{0.9, 4200, 3300, 2}, {2.6, 3600, 2900, 3}, {4.4, 4600, 3800, 2}, {6.3, 3900, 3100, 4}};
    for (const auto& c : calls)
        for (int k = 0; k < c.notes; ++k) s.hit(c.at + 0.11 * k, c.f0, c.f1, 0.035, 8000, 0.001, 0.25, 0.0);
    s.loop_seam(kAmbientSeam);
    return s.finish(0.45);
}

// Night over the works: a low machine hum, crickets and a far-off rumble.
std::vector<float> make_ambient_night() {
    Synth s = ambient(0x4E17u, [hum = 0.0, chirp = 0.0, rumble = 0.0](Synth& n, double t) mutable {
        hum += kTwoPi * 50 / kRate;
        chirp += kTwoPi * 4300 / kRate;
        rumble += Synth::pole(90) * (n.noise() - rumble);
        // Crickets: bursts of four pulses, twice a second, louder and softer by turns.
        const double beat = std::fmod(t, 0.5);
        const double pulses = beat < 0.12 ? std::max(0.0, std::sin(kTwoPi * beat / 0.03)) : 0.0;
        const double swell = 0.6 + 0.4 * std::sin(kTwoPi * t / 4.0);
        return 0.18 * (std::sin(hum) + 0.4 * std::sin(2 * hum) + 0.2 * std::sin(3 * hum)) +
               0.12 * swell * pulses * std::sin(chirp) + 2.0 * rumble;
    });
    s.loop_seam(kAmbientSeam);
    return s.finish(0.45);
}

using Maker = std::vector<float> (*)();
constexpr std::array<Maker, kNames.size()> kMakers = {
    make_shot,       make_click,      make_reload,     make_ready,        make_footsteps,      make_hurt,
    make_alarm,      make_door,       make_explosion,  make_shot_light,   make_shot_heavy,     make_shot_blast,
    make_tally,      make_ambient_wind, make_ambient_forest, make_ambient_night};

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
