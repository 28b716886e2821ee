#pragma once
// A sound channel on an object: a clip with volume, pitch, loop and mute, plain stereo panning or
// positioned sound (spatial blend), one-shots with a volume scale, playback scheduled at a time
// of the audio clock, pause, and exemption from the global audio pause.
//
// Positioned sound: the volume falls with the distance from the listener by the source's rolloff
// curve, the pan follows the direction, and the sound grows duller with distance (the air's
// low-pass) and behind walls (occlusion: the line from the listener is blocked; see
// SoundListener). The priority decides which voices sound when more want to than the mixer's cap
// allows; the bus (effects or music) takes that bus's volume.
#include <memory>

#include <boost/describe.hpp>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_clip.h"
#include "engine/core/component.h"

namespace vt {

class AudioSystem;

// How the source's velocity would be tracked for pitch shifts by motion. The mixer applies no
// such shift; the setting is kept for the game, which writes it.
enum class VelocityUpdate { automatic, fixed, dynamic };
BOOST_DESCRIBE_ENUM(VelocityUpdate, automatic, fixed, dynamic)

// How a positioned source's volume falls beyond min_distance: logarithmic (min / distance, the
// natural fall of a point source), or linear (to silence at max_distance).
enum class AudioRolloff { logarithmic, linear };
BOOST_DESCRIBE_ENUM(AudioRolloff, logarithmic, linear)

class SoundSource : public Behaviour {
public:
    std::shared_ptr<const SoundClip> clip;
    float volume = 1;           // 0..1
    float pitch = 1;            // playback rate; 0 or less holds the sound where it is
    bool loop = false;
    bool mute = false;          // plays on without being heard
    float spatial_blend = 0;    // 0 plain stereo, 1 placed in the world relative to the listener
    float stereo_pan = 0;       // -1 left .. 1 right (plain stereo part)
    VelocityUpdate velocity_update = VelocityUpdate::automatic;
    bool ignore_listener_pause = false;  // keeps playing through the global audio pause
    bool play_on_awake = true;  // plays its clip whenever it becomes enabled
    float min_distance = 1;     // positioned sound: full volume up to here,
    float max_distance = 500;   // then falling by the rolloff curve, no further beyond here
    AudioRolloff rolloff = AudioRolloff::logarithmic;
    bool occlusion = true;      // positioned sound is muffled when a wall stands in between
    int priority = MixSource::kDefaultPriority;  // 0 most important .. 256 least (the voice cap)
    AudioBus bus = AudioBus::effects;

    // Starts the clip from its beginning now (a paused source is unpaused).
    void play();
    // Starts the clip from its beginning when the audio clock reaches `clock_time` (at once if
    // that time has passed). is_playing() reads true while it waits.
    void play_scheduled(double clock_time);
    // Plays `sound` once on top of whatever this source plays, at volume × volume_scale, with the
    // source's pitch and pan. stop() and pause() act on one-shots too.
    void play_one_shot(std::shared_ptr<const SoundClip> sound, float volume_scale = 1);
    void pause();
    void unpause();
    void stop();

    // The clip or a one-shot is sounding or waiting to start, and the source is not paused.
    bool is_playing() const;
    // Seconds into the clip (0 when it is not playing).
    double playback_time() const;

    void on_enable() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(SoundSource, (),
                         (clip, volume, pitch, loop, mute, spatial_blend, stereo_pan, velocity_update,
                          ignore_listener_pause, play_on_awake, min_distance, max_distance, rolloff, occlusion, priority,
                          bus, play, play_scheduled, pause,
                          unpause, stop),
                         (), ())

private:
    friend class AudioSystem;
    AudioSystem* attached(const char* what);

    // What is playing; a copy of the component starts silent.
    struct Playback {
        MixSource mix;
        AudioSystem* system = nullptr;
        int slot = -1;
        float occlusion = 0;         // 0 clear .. 1 blocked, eased towards the last test's answer
        bool blocked = false;        // the last line-of-sight test's answer
        double next_test = -1;       // real time of the next line-of-sight test
        Playback() = default;
        Playback(const Playback&) {}
        Playback& operator=(const Playback&) { return *this; }
    };
    Playback state_;
};

}  // namespace vt
