#pragma once
// Renders playing sounds into an interleaved stereo float buffer on a timeline of output frames.
//
// A MixSource is one sound channel: its parameters (volume, pitch, pan, pause flags) and the voices
// it plays: its main clip and a handful of one-shots. The owner of the sources (the audio system)
// passes them to every render; the mixer keeps only the timeline and the global pause. Rendering
// never allocates: voices hold their clip, and a finished voice lets go of it only when it is
// reused or the source is cleared.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/audio/sound_clip.h"

namespace vt {

struct Voice {
    std::shared_ptr<const SoundClip> clip;
    double position = 0;           // in frames of the clip
    std::int64_t start_frame = 0;  // output frame at which it starts sounding
    float scale = 1;               // volume scale of a one-shot
    bool active = false;           // playing, or waiting for its start frame
};

struct MixSource {
    static constexpr int kMaxOneShots = 16;

    // Parameters, read by every render.
    float volume = 1;
    float pitch = 1;       // 0 or less (or not a number) holds the voices where they are
    float pan = 0;         // -1 left .. 1 right
    float spatial_gain = 1;
    bool loop = false;     // the main voice only
    bool mute = false;     // voices advance without sound
    bool paused = false;
    bool ignore_global_pause = false;

    Voice main;
    std::array<Voice, kMaxOneShots> shots;

    // Starts the main clip from its beginning at the given output frame.
    void play(std::shared_ptr<const SoundClip> clip, std::int64_t start_frame);
    // Adds a one-shot; when all slots sound, the one that has played longest gives way.
    void play_one_shot(std::shared_ptr<const SoundClip> clip, float scale, std::int64_t start_frame);
    // Silences every voice and lets go of the clips.
    void stop();
    bool sounding() const;
};

class Mixer {
public:
    static constexpr int kChannels = 2;

    explicit Mixer(int sample_rate = SoundClip::kNominalRate, std::int64_t first_frame = 0);

    int sample_rate() const { return rate_; }
    // The next output frame to be rendered.
    std::int64_t frame() const { return frame_; }

    // The global pause: every source not exempt from it holds.
    void set_paused(bool on) { paused_ = on; }
    bool paused() const { return paused_; }

    // Writes `frames` interleaved stereo frames to `out` (2 × frames floats) and moves the timeline on.
    void render(std::span<MixSource* const> sources, float* out, int frames);

private:
    void render_voice(Voice& v, const MixSource& s, bool loop, float* out, int frames) const;

    int rate_;
    std::int64_t frame_;
    bool paused_ = false;
};

}  // namespace vt
