/*
 * Builds clips of two kinds, silent ones from a length and loaded ones from samples, and settles
 * on a frame count that fits the stored rate and channels.
 */
#include "engine/audio/sound_clip.h"

#include <cmath>

#include "engine/core/log.h"

namespace vt {

SoundClip::SoundClip(std::string name, double length_seconds) : name_(std::move(name)) {
    if (!std::isfinite(length_seconds) || length_seconds < 0) {
        logf("sound clip '{}': length {} is not a duration; it is empty", name_, length_seconds);
        length_seconds = 0;
    }
    // The rate is still the nominal 48000 here, so 0.5 seconds becomes 24000 frames.
    frames_ = std::llround(length_seconds * sample_rate_);
}

SoundClip::SoundClip(std::string name, int sample_rate, int channels, std::vector<float> samples)
    : name_(std::move(name)), sample_rate_(sample_rate), channels_(channels), samples_(std::move(samples)) {
    if (sample_rate_ <= 0) {
        logf("sound clip '{}': sample rate {} taken as {}", name_, sample_rate_, kNominalRate);
        sample_rate_ = kNominalRate;
    }
    if (channels_ != 1 && channels_ != 2) {
        logf("sound clip '{}': {} channels are not supported; read as mono", name_, channels_);
        channels_ = 1;
    }
    // The channel count is 1 or 2 by now, so the division is defined. Seven stereo samples are cut
    // to six, giving three frames.
    if (samples_.size() % static_cast<size_t>(channels_) != 0) {
        logf("sound clip '{}': a partial frame at the end is dropped", name_);
        samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
    }
    frames_ = static_cast<std::int64_t>(samples_.size()) / channels_;
}

}  // namespace vt
