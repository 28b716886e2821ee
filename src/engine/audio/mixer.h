#pragma once
// Renders playing sounds into an interleaved stereo float buffer on a timeline of output frames.
//
// A MixSource is one sound channel: its parameters (volume, pitch, pan, low-pass, priority, bus,
// pause flags) and the voices it plays: its main clip and a handful of one-shots. The owner of the
// sources (the audio system) passes them to every render; the mixer keeps only the timeline, the
// global pause, the buses' gains and the voice cap.
//
// The voice cap: at most voice_limit() voices sound at once. When more want to, those of the most
// important sources (lowest priority number) sound, the loudest first among equals; the others
// play on silently (their position moves) and come back when there is room. A voice that loses or
// regains its place, or whose gains change, is faded over a few milliseconds, never cut.
//
// The sum goes through a limiter last: no output sample passes kLimit (full scale); when the sum
// would, the gain drops at once and recovers over kLimiterRelease seconds.
//
// Rendering never allocates: voices hold their clip, a finished voice lets go of it only when it
// is reused or the source is cleared, and the voice cap works in room reserved beforehand
// (reserve_voices).
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <boost/describe.hpp>

#include "engine/audio/sound_clip.h"

namespace vt {

// The mixer's groups of sources with a gain each: the effects and the music (the settings'
// two volumes).
enum class AudioBus { effects, music };
BOOST_DESCRIBE_ENUM(AudioBus, effects, music)

struct Voice {
    std::shared_ptr<const SoundClip> clip;
    double position = 0;           // in frames of the clip
    std::int64_t start_frame = 0;  // output frame at which it starts sounding
    float scale = 1;               // volume scale of a one-shot
    bool active = false;           // playing, or waiting for its start frame

    // Render state: the gains the last block ended on (negative: none yet; the first block starts
    // at its gains), the low-pass filter's memory (two poles, two channels) and whether the voice
    // cap lets it sound in the current block.
    float last_left = -1, last_right = -1;
    std::array<float, 4> filter{};
    bool audible = true;

    // Starts `c` afresh at `start`.
    void start(std::shared_ptr<const SoundClip> c, float volume_scale, std::int64_t start);
};

struct MixSource {
    static constexpr int kMaxOneShots = 16;
    static constexpr int kDefaultPriority = 128;

    // Parameters, read by every render.
    float volume = 1;
    float pitch = 1;       // 0 or less (or not a number) holds the voices where they are
    float pan = 0;         // -1 left .. 1 right
    float spatial_gain = 1;
    float cutoff_hz = 0;   // low-pass corner; 0 (or at least half the output rate): none
    int priority = kDefaultPriority;  // 0 most important .. 256 least
    AudioBus bus = AudioBus::effects;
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
    static constexpr int kDefaultVoiceLimit = 32;
    // Frames over which a change of a voice's gains is spread.
    static constexpr int kRampFrames = 64;
    static constexpr std::size_t kReservedSources = 64;
    static constexpr float kLimit = 1.0f;
    static constexpr float kLimiterRelease = 0.1f;

    explicit Mixer(int sample_rate = SoundClip::kNominalRate, std::int64_t first_frame = 0);

    int sample_rate() const { return rate_; }
    // The next output frame to be rendered.
    std::int64_t frame() const { return frame_; }

    // The global pause: every source not exempt from it holds.
    void set_paused(bool on) { paused_ = on; }
    bool paused() const { return paused_; }

    // A bus's gain (0..1; anything else is clamped, not a number is 0).
    void set_bus_gain(AudioBus bus, float gain);
    float bus_gain(AudioBus bus) const { return bus_gain_[static_cast<size_t>(bus)]; }

    // The voice cap (1 at least).
    void set_voice_limit(int voices);
    int voice_limit() const { return limit_; }
    // Room for the voice cap's choice among `sources` sources' voices (kReservedSources from the
    // start); call before rendering when more sources are added (this may allocate, render does
    // not). Voices beyond the room sound outside the cap.
    void reserve_voices(std::size_t sources);
    // Of the last render: voices that sounded, and voices the cap kept silent.
    int voices_sounding() const { return sounding_; }
    int voices_held_back() const { return held_back_; }

    // Writes `frames` interleaved stereo frames to `out` (2 × frames floats) and moves the timeline on.
    void render(std::span<MixSource* const> sources, float* out, int frames);

private:
    struct Candidate {
        Voice* voice;
        int priority;
        float loudness;
    };
    void choose_voices(std::span<MixSource* const> sources, int frames);
    void render_voice(Voice& v, const MixSource& s, bool loop, float* out, int frames) const;
    bool runs(const MixSource& s) const;
    void limit(float* out, int frames);

    int rate_;
    std::int64_t frame_;
    bool paused_ = false;
    std::array<float, 2> bus_gain_{1, 1};
    int limit_ = kDefaultVoiceLimit;
    int sounding_ = 0;
    int held_back_ = 0;
    std::vector<Candidate> candidates_;
    float limiter_gain_ = 1;
};

}  // namespace vt
