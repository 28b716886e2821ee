/*
 * Keeps time by summing the frame times it is given, and asks for whatever sound that clock has
 * made due.
 */
#include "engine/audio/null_audio_device.h"

#include <cmath>

namespace vt {

NullAudioDevice::NullAudioDevice(int sample_rate) : rate_(sample_rate > 0 ? sample_rate : SoundClip::kNominalRate) {}

void NullAudioDevice::advance(double real_seconds) {
    if (std::isfinite(real_seconds) && real_seconds > 0) clock_ += real_seconds;
}

std::int64_t NullAudioDevice::frames_wanted() const {
    // Taken from the totals, so rounding never accumulates: 0.5 s at 48000 Hz with 23552 submitted
    // leaves 448.
    const std::int64_t due = std::llround(clock_ * rate_) - submitted_;
    return due > 0 ? due : 0;
}

void NullAudioDevice::submit(const float* stereo, int frames) {
    if (frames <= 0) return;
    submitted_ += frames;
    if (capture_) capture_->insert(capture_->end(), stereo, stereo + static_cast<std::ptrdiff_t>(frames) * 2);
}

}  // namespace vt
