#pragma once
// The device of headless runs: nothing is heard, and its clock follows the real frame time, so
// the audio clock, scheduled playback and the end of clips behave as with a sound card. What it
// is given can be kept for inspection.
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/sound_clip.h"

namespace vt {

class NullAudioDevice : public AudioDevice {
public:
    explicit NullAudioDevice(int sample_rate = SoundClip::kNominalRate);

    const char* name() const override { return "null"; }
    int sample_rate() const override { return rate_; }
    void advance(double real_seconds) override;
    double clock() const override { return clock_; }
    std::int64_t frames_wanted() const override;
    void submit(const float* stereo, int frames) override;

    std::int64_t frames_submitted() const { return submitted_; }
    // Appends every submitted sample to `out` (nullptr: stop). For tests and tools.
    void capture_to(std::vector<float>* out) { capture_ = out; }

private:
    int rate_;
    double clock_ = 0;
    std::int64_t submitted_ = 0;
    std::vector<float>* capture_ = nullptr;
};

}  // namespace vt
