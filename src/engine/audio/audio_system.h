#pragma once
// The audio of an engine: the device, the mixer, the registered sound sources and listeners, the
// global audio pause and the audio clock.
//
// The audio clock (seconds, double) is the device's count of sound played. It runs in real time
// while the device runs, whatever the time scale and the global pause. At the start of every frame
// the device is advanced; after the frame's updates (post_update) the sources' settings are taken
// over and as much sound as the device wants is mixed and handed to it, all on the main thread.
//
// Positioned sources: distance by each source's rolloff curve, pan by direction in the listener's
// frame, a low-pass that closes with distance (kAirDistance: the corner halves at that distance)
// and, where the engine has physics, occlusion: the line from the listener to the source is cast
// every kOcclusionInterval seconds per source (staggered, not every frame) on the listener's
// occlusion layers; a blocked source eases over kOcclusionEase seconds to kOccludedGain of its
// volume with its corner at kOccludedCutoff of what it was.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/core/engine.h"
#include "engine/core/engine_system.h"
#include "engine/core/math.h"

namespace vt {

class SoundSource;
class SoundListener;

class AudioSystem : public EngineSystem {
public:
    static constexpr int kBlockFrames = 1024;
    static constexpr float kAirDistance = 40;        // metres
    static constexpr float kOpenCutoff = 20000;      // Hz, a source at the listener
    static constexpr double kOcclusionInterval = 0.1;
    static constexpr float kOcclusionEase = 0.15f;   // seconds
    static constexpr float kOccludedGain = 0.5f;
    static constexpr float kOccludedCutoff = 0.08f;
    // A cast stops this short of the source, so that the body making the sound does not hide it.
    static constexpr float kOcclusionClearance = 0.8f;

    // Without a device the system uses a NullAudioDevice. `owner` is the engine whose real frame
    // time drives a null device (default: the current engine).
    explicit AudioSystem(std::unique_ptr<AudioDevice> device = nullptr, Engine* owner = nullptr);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The engine's audio system, added (with a null device) when it has none.
    static AudioSystem& ensure(Engine& e = engine());

    // Moves to another device; the clock and waiting sounds carry on from where they are.
    void set_device(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() const { return *device_; }
    // Called with every block handed to the device (interleaved stereo, its frames, the device's
    // rate), whichever device that is; empty: none. For recording what is heard.
    using OutputTap = std::function<void(const float* stereo, int frames, int sample_rate)>;
    void set_output_tap(OutputTap tap) { tap_ = std::move(tap); }
    const Mixer& mixer() const { return mixer_; }

    double clock() const { return clock_base_ + device_->clock(); }
    void set_paused(bool on) { mixer_.set_paused(on); }
    bool paused() const { return mixer_.paused(); }
    // The settings' volumes (0..1) and the voice cap, kept across devices.
    void set_bus_gain(AudioBus bus, float gain) { mixer_.set_bus_gain(bus, gain); }
    float bus_gain(AudioBus bus) const { return mixer_.bus_gain(bus); }
    void set_voice_limit(int voices) { mixer_.set_voice_limit(voices); }

    // The output frame of a time on the audio clock, and the first frame a sound started now gets.
    std::int64_t frame_at(double clock_time) const;
    std::int64_t frame_now() const;

    void frame_begin() override;
    void post_update() override;

    void add_source(SoundSource& s);
    void remove_source(SoundSource& s);
    void add_listener(SoundListener& l);
    void remove_listener(SoundListener& l);
    std::size_t source_count() const { return sources_.size(); }

private:
    void sync(SoundSource& s, const SoundListener* listener, double now, float dt);
    bool line_blocked(const SoundListener& listener, const Vec3& from, const Vec3& to) const;

    Engine* owner_;
    std::unique_ptr<AudioDevice> device_;
    Mixer mixer_;
    double clock_base_ = 0;  // clock at which the current device started
    double last_real_time_ = 0;
    double last_sync_time_ = 0;
    std::vector<SoundSource*> sources_;
    std::vector<MixSource*> mix_;
    std::vector<SoundListener*> listeners_;
    std::vector<float> block_;
    OutputTap tap_;
};

namespace audio {
// Shortcuts to the current engine's audio system.
double clock();
void set_paused(bool on);
bool paused();
}  // namespace audio

}  // namespace vt
