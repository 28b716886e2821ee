#pragma once
// What a listener notices, measured: loudness over windows, a sound's loudness envelope, its
// spectrum at log-spaced frequencies, and the distance between two of them in decibels.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace vt::test {

inline double to_db(double power) { return 10 * std::log10(std::max(power, 1e-20)); }

// One channel of interleaved samples (channel 0 or 1 of `channels`), or the mean power of all.
inline std::vector<float> channel(std::span<const float> x, int channels, int which) {
    std::vector<float> out(x.size() / static_cast<size_t>(channels));
    for (size_t i = 0; i < out.size(); ++i) out[i] = x[i * static_cast<size_t>(channels) + static_cast<size_t>(which)];
    return out;
}

inline double power(std::span<const float> x) {
    double e = 0;
    for (float v : x) e += static_cast<double>(v) * v;
    return x.empty() ? 0 : e / static_cast<double>(x.size());
}

inline float peak(std::span<const float> x) {
    float p = 0;
    for (float v : x) p = std::max(p, std::fabs(v));
    return p;
}

// The loudest window's mean power over all channels, in dBFS: the sound set's loudness measure.
inline double loudest_window_db(std::span<const float> x, int channels, int rate, double window_s) {
    const size_t frames = x.size() / static_cast<size_t>(channels);
    const size_t n = std::max<size_t>(1, std::min(frames, static_cast<size_t>(window_s * rate)));
    std::vector<double> sum(frames + 1, 0.0);
    for (size_t i = 0; i < frames; ++i) {
        double e = 0;
        for (int c = 0; c < channels; ++c) {
            const double v = x[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            e += v * v;
        }
        sum[i + 1] = sum[i] + e / channels;
    }
    double best = 0;
    for (size_t i = n; i <= frames; ++i) best = std::max(best, sum[i] - sum[i - n]);
    return to_db(best / static_cast<double>(n));
}

// dB of each `step_s` window from the start for `windows` windows, relative to the loudest.
inline std::vector<double> envelope_db(std::span<const float> mono, int rate, double step_s, int windows) {
    const auto n = static_cast<size_t>(step_s * rate);
    std::vector<double> env;
    for (int w = 0; w < windows; ++w) {
        const size_t a = static_cast<size_t>(w) * n;
        env.push_back(a + n <= mono.size() ? to_db(power(mono.subspan(a, n))) : -200.0);
    }
    const double top = *std::max_element(env.begin(), env.end());
    for (double& e : env) e = std::max(e - top, -60.0);
    return env;
}

// Power at 24 frequencies from 60 Hz to 12 kHz over a Hann window of 4096 samples from `start`,
// in dB relative to their mean: the shape of the spectrum, whatever the loudness.
inline std::vector<double> spectrum_db(std::span<const float> mono, int rate, size_t start = 0) {
    constexpr int kBins = 24;
    constexpr size_t kN = 4096;
    std::vector<double> out;
    for (int b = 0; b < kBins; ++b) {
        const double f = 60.0 * std::pow(12000.0 / 60.0, b / (kBins - 1.0));
        double re = 0, im = 0;
        for (size_t i = 0; i < kN && start + i < mono.size(); ++i) {
            const double w = 0.5 - 0.5 * std::cos(6.283185307179586 * static_cast<double>(i) / kN);
            const double ph = 6.283185307179586 * f * static_cast<double>(i) / rate;
            re += w * mono[start + i] * std::cos(ph);
            im -= w * mono[start + i] * std::sin(ph);
        }
        out.push_back(to_db(re * re + im * im));
    }
    double mean = 0;
    for (double v : out) mean += v;
    mean /= kBins;
    for (double& v : out) v = std::max(v - mean, -60.0);
    return out;
}

// Mean absolute difference of two curves, in dB.
inline double distance_db(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) d += std::fabs(a[i] - b[i]);
    return d / static_cast<double>(std::max<size_t>(1, std::min(a.size(), b.size())));
}

}  // namespace vt::test

namespace vt::test {

// How bright a sound is: the power of its sample-to-sample change against its own power, in dB.
// That ratio weighs each frequency by (2 sin(pi f / rate))^2, so it falls as the highs go.
inline double brightness_db(std::span<const float> mono) {
    double change = 0;
    for (size_t i = 1; i < mono.size(); ++i) {
        const double d = static_cast<double>(mono[i]) - mono[i - 1];
        change += d * d;
    }
    return to_db(change / std::max<size_t>(1, mono.size() - 1)) - to_db(power(mono));
}

}  // namespace vt::test
