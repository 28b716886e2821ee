#pragma once
// The sound card through SDL2, for the window front-end. Sound is queued from the main thread a
// little ahead of what is being played (no callback, no shared state with the audio thread); the
// clock counts the frames the card has taken from the queue.
#include <cstdint>
#include <memory>

#include "engine/audio/audio_device.h"

namespace vt {

class SdlAudioDevice : public AudioDevice {
public:
    // Opens the default output, stereo float at the rate asked for or the nearest the card offers.
    // `ahead_seconds` is how much sound is kept queued. No device: a log line and nullptr.
    static std::unique_ptr<SdlAudioDevice> open(int sample_rate = 48000, double ahead_seconds = 0.06);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    const char* name() const override { return "sdl"; }
    int sample_rate() const override { return rate_; }
    void advance(double real_seconds) override;
    double clock() const override { return clock_; }
    std::int64_t frames_wanted() const override;
    void submit(const float* stereo, int frames) override;

private:
    SdlAudioDevice(std::uint32_t id, int rate, std::int64_t ahead_frames);
    std::int64_t queued_frames() const;

    std::uint32_t id_;
    int rate_;
    std::int64_t ahead_;
    std::int64_t submitted_ = 0;
    double clock_ = 0;
};

}  // namespace vt
