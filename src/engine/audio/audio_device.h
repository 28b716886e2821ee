#pragma once
// Where the mixed sound goes, and the audio clock that counts it. The audio system advances the
// device at the start of every frame, renders what it asks for after the frame's updates and hands
// it over.
#include <cstdint>

namespace vt {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual const char* name() const = 0;
    virtual int sample_rate() const = 0;
    // A frame began, `real_seconds` of real time after the previous one.
    virtual void advance(double real_seconds) = 0;
    // Seconds of sound played since the device was opened. Never goes back.
    virtual double clock() const = 0;
    // How many stereo frames the device wants now.
    virtual std::int64_t frames_wanted() const = 0;
    // Interleaved stereo frames, as many as asked for at most.
    virtual void submit(const float* stereo, int frames) = 0;
};

}  // namespace vt
