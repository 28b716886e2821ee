#pragma once
// A sound: a name, a length and, once loaded or synthesised, its samples (float, -1..1, one or
// two interleaved channels). A clip without samples still has a length: it plays as silence for
// that long, so that timing logic behaves the same whether the sound data is present or not.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vt {

class SoundClip {
public:
    // The rate given to clips that only know their length.
    static constexpr int kNominalRate = 48000;

    // A clip of this length without samples.
    SoundClip(std::string name, double length_seconds);
    // A clip with samples. Channels other than 1 and 2, a rate of 0 or less and a trailing partial
    // frame are corrected with a log line.
    SoundClip(std::string name, int sample_rate, int channels, std::vector<float> samples);

    const std::string& name() const { return name_; }
    double length() const { return static_cast<double>(frames_) / sample_rate_; }
    int sample_rate() const { return sample_rate_; }
    int channels() const { return channels_; }
    // Frames (one sample per channel) of the clip, also for a clip without samples.
    std::int64_t frames() const { return frames_; }
    bool loaded() const { return !samples_.empty(); }
    std::span<const float> samples() const { return samples_; }

private:
    std::string name_;
    int sample_rate_ = kNominalRate;
    int channels_ = 1;
    std::int64_t frames_ = 0;
    std::vector<float> samples_;
};

}  // namespace vt
