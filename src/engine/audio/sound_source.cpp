/*
 * Turns calls on the component into changes of its mix state. Starting a sound passes through
 * attached(), which refuses on a disabled source and supplies the system whose frame count stamps
 * the start; pausing and stopping need no system.
 */
#include "engine/audio/sound_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/audio/clip_field.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(SoundSource, "SoundSource");

AudioSystem* SoundSource::attached(const char* what) {
    if (!state_.system || !is_active_and_enabled()) {
        logf("'{}': the sound source is disabled and cannot {}", game_object().name(), what);
        return nullptr;
    }
    return state_.system;
}

void SoundSource::play() {
    AudioSystem* sys = attached("play");
    if (!sys) return;
    state_.mix.paused = false;
    state_.mix.play(clip, sys->frame_now());
}

void SoundSource::play_scheduled(double clock_time) {
    AudioSystem* sys = attached("play");
    if (!sys) return;
    state_.mix.paused = false;
    // A time already past would give a frame behind the current one, so the later of the two is
    // used.
    state_.mix.play(clip, std::max(sys->frame_now(), sys->frame_at(clock_time)));
}

void SoundSource::play_one_shot(std::shared_ptr<const SoundClip> sound, float volume_scale) {
    AudioSystem* sys = attached("play a one-shot");
    if (!sys) return;
    // The paused flag is left as it is, so a one-shot does not resume a paused source.
    state_.mix.play_one_shot(std::move(sound), volume_scale, sys->frame_now());
}

void SoundSource::pause() { state_.mix.paused = true; }

void SoundSource::unpause() { state_.mix.paused = false; }

void SoundSource::stop() {
    state_.mix.stop();
    state_.mix.paused = false;
}

bool SoundSource::is_playing() const { return state_.system && !state_.mix.paused && state_.mix.sounding(); }

double SoundSource::playback_time() const {
    const Voice& v = state_.mix.main;
    if (!v.active || !v.clip) return 0;
    // The position counts the clip's own frames: 24000 at a rate of 48000 is 0.5 seconds.
    return v.position / v.clip->sample_rate();
}

void SoundSource::on_enable() {
    // Registration comes first, since play() gives up while state_.system is null.
    AudioSystem::ensure().add_source(*this);
    if (play_on_awake && clip) play();
}

void SoundSource::on_disable() {
    stop();
    if (state_.system) state_.system->remove_source(*this);
}

}  // namespace vt
