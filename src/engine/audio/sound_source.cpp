#include "engine/audio/sound_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace vt {

SoundSource::SoundSource(const SoundSource& o)
    : Behaviour(),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      mute(o.mute),
      spatial_blend(o.spatial_blend),
      stereo_pan(o.stereo_pan),
      velocity_update(o.velocity_update),
      ignore_listener_pause(o.ignore_listener_pause),
      play_on_awake(o.play_on_awake),
      min_distance(o.min_distance),
      max_distance(o.max_distance) {}

AudioSystem* SoundSource::attached(const char* what) {
    if (!system_ || !is_active_and_enabled()) {
        logf("'{}': the sound source is disabled and cannot {}", game_object().name(), what);
        return nullptr;
    }
    return system_;
}

void SoundSource::play() {
    AudioSystem* sys = attached("play");
    if (!sys) return;
    mix_.paused = false;
    mix_.play(clip, sys->frame_now());
}

void SoundSource::play_scheduled(double clock_time) {
    AudioSystem* sys = attached("play");
    if (!sys) return;
    mix_.paused = false;
    mix_.play(clip, std::max(sys->frame_now(), sys->frame_at(clock_time)));
}

void SoundSource::play_one_shot(std::shared_ptr<const SoundClip> sound, float volume_scale) {
    AudioSystem* sys = attached("play a one-shot");
    if (!sys) return;
    mix_.play_one_shot(std::move(sound), volume_scale, sys->frame_now());
}

void SoundSource::pause() { mix_.paused = true; }

void SoundSource::unpause() { mix_.paused = false; }

void SoundSource::stop() {
    mix_.stop();
    mix_.paused = false;
}

bool SoundSource::is_playing() const { return system_ && !mix_.paused && mix_.sounding(); }

double SoundSource::playback_time() const {
    const Voice& v = mix_.main;
    if (!v.active || !v.clip) return 0;
    return v.position / v.clip->sample_rate();
}

void SoundSource::on_enable() {
    AudioSystem::ensure().add_source(*this);
    if (play_on_awake && clip) play();
}

void SoundSource::on_disable() {
    stop();
    if (system_) system_->remove_source(*this);
}

}  // namespace vt
