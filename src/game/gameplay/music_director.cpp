/*
 * Plays two looped layers and a one-shot ending through three sound sources whose volumes are
 * worked out again on each update. awake creates the sources silent, start gives the loops their
 * clips and schedules them for one instant, and update eases intensity, duck and fade towards what
 * the enemies, the results panel and the gameplay manager report, then multiplies them into the
 * volumes. start and update use the source pointers in run_ unchecked, so awake has to come first.
 * The volume settings take a separate path: a setter writes the store, and the buses and labels
 * are then refreshed from the store, not from the argument.
 */
#include "game/gameplay/music_director.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ai/ai_base.h"
#include "ai/ai_system.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_field.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "game/gameplay/game_play_manager.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(MusicDirector, "MusicDirector");

namespace {

const char* family_of(std::int32_t mode) {
    switch (static_cast<Mode>(mode)) {
        case Mode::Challenge: return "challenge";
        case Mode::Still: return "still";
        case Mode::Zombie: return "zombie";
        case Mode::Campaign: break;
    }
    // Also reached by a stored number that matches no mode, so the clip names built from the
    // result always have a known family.
    return "campaign";
}

float stored_volume(std::string_view key) {
    const float v = store().get_float(key, 1.0f);
    // std::clamp hands a NaN back unchanged, so a value that is not finite is caught first and
    // counts as full volume.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

// Eases `x` towards `target` by `dt` over a ramp of `seconds` (0: at once).
float ease(float x, float target, float dt, float seconds) {
    // The negated test also catches a NaN duration, which `seconds <= 0` would let through to the
    // division.
    if (!(seconds > 0)) return target;
    // The ramp is timed for a whole unit, so shorter ways take proportionally less: from 1 to 0.35
    // over 0.3 seconds takes about 0.2.
    const float step = dt / seconds;
    return x < target ? std::min(target, x + step) : std::max(target, x - step);
}

}  // namespace

void apply_stored_volumes() {
    AudioSystem& audio = AudioSystem::ensure();
    audio.set_bus_gain(AudioBus::music, stored_volume(keys::MusicVolume));
    audio.set_bus_gain(AudioBus::effects, stored_volume(keys::EffectsVolume));
}

void MusicDirector::SetMusicVolume(float v) {
    store().set_float(keys::MusicVolume, std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f);
    apply_stored_volumes();
    show_volumes();
}

void MusicDirector::SetEffectsVolume(float v) {
    store().set_float(keys::EffectsVolume, std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f);
    apply_stored_volumes();
    show_volumes();
}

namespace {

// 1 -> 0.75 -> 0.5 -> 0.25 -> 0 -> 1; a value between quarters goes to the quarter below it.
float next_step(float v) {
    if (v <= 0.01f) return 1.0f;
    // Taking off 0.01 keeps a quarter with a tiny float excess from rounding up to the next one
    // and sticking there. 0.75 gives ceil(2.99) / 4 - 0.25 = 0.5, and 0.8 gives ceil(3.19) / 4 -
    // 0.25 = 0.75.
    return std::max(0.0f, std::ceil(v * 4.0f - 0.01f) / 4.0f - 0.25f);
}

std::string percent(const char* what, float v) {
    return std::string(what) + " " + std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
}

}  // namespace

void MusicDirector::StepMusicVolume() { SetMusicVolume(next_step(stored_volume(keys::MusicVolume))); }

void MusicDirector::StepEffectsVolume() { SetEffectsVolume(next_step(stored_volume(keys::EffectsVolume))); }

void MusicDirector::show_volumes() {
    if (Text* t = musicLabel.get()) t->set_text(percent("MUSIC", stored_volume(keys::MusicVolume)));
    if (Text* t = effectsLabel.get()) t->set_text(percent("EFFECTS", stored_volume(keys::EffectsVolume)));
}

void MusicDirector::awake() {
    const bool through_pause = audio_is_on(store().get_string(keys::Audio, keys::On));
    auto channel = [&](bool loop) {
        SoundSource* s = game_object().add_component<SoundSource>();
        s->play_on_awake = false;
        s->loop = loop;
        s->bus = AudioBus::music;
        s->priority = 8;  // the score is not given up for a firefight's voices
        s->ignore_listener_pause = through_pause;
        s->volume = 0;
        return s;
    };
    run_.calm = channel(true);
    run_.combat = channel(true);
    run_.sting = channel(false);
}

void MusicDirector::start() {
    apply_stored_volumes();
    show_volumes();
    run_.in_mission = GamePlayManager::Instance() != nullptr;
    // Replaces whatever clips the fields held before.
    if (byMode) {
        const std::string family = family_of(store().get_int(keys::Mode, 0));
        calm = audio::sound_clip("music_" + family + "_calm");
        combat = audio::sound_clip("music_" + family + "_combat");
    }
    run_.calm->clip = calm;
    run_.combat->clip = combat;
    // Both layers start on the same frame of the audio clock, so that they stay in step.
    const double at = audio::clock() + 0.05;
    if (calm) run_.calm->play_scheduled(at);
    if (combat) run_.combat->play_scheduled(at);
}

bool MusicDirector::any_enemy_alerted() const {
    const AiSystem* sys = engine().system<AiSystem>();
    if (!sys) return false;
    return std::any_of(sys->agents().begin(), sys->agents().end(),
                       [](const AiBase* a) { return a && a->alerted(); });
}

bool MusicDirector::results_up() const {
    const GamePlayManager* gm = run_.in_mission ? GamePlayManager::Instance() : nullptr;
    const GameObject* panel = gm ? gm->StatsPanel.get() : nullptr;
    return panel && panel->active_in_hierarchy();
}

void MusicDirector::end_with(const std::shared_ptr<const SoundClip>& sting) {
    // Set even without a sting, since it also starts the layers' fade and stops update from
    // calling this again while GameDone stays true.
    run_.ended = true;
    if (sting) {
        // update assigns this volume only after the call, so on a first frame it would still be
        // awake's 0.
        run_.sting->volume = std::clamp(volume, 0.0f, 1.0f);
        run_.sting->play_one_shot(sting);
    }
}

void MusicDirector::update() {
    // Unscaled time keeps the ramps at their length while game time is slowed or stopped.
    const float dt = time().unscaled_delta_time();
    // The sound switch works through the global pause: read the setting again whenever the pause
    // changes, so that switching the sound off in the menu silences the music too.
    if (const bool paused = audio::paused(); paused != run_.was_paused) {
        run_.was_paused = paused;
        const bool through = audio_is_on(store().get_string(keys::Audio, keys::On));
        for (SoundSource* s : {run_.calm, run_.combat, run_.sting}) s->ignore_listener_pause = through;
    }
    const GamePlayManager* gm = run_.in_mission ? GamePlayManager::Instance() : nullptr;
    if (!run_.ended && gm && gm->GameDone) end_with(gm->IsCompleted ? win : loss);

    if (any_enemy_alerted()) {
        run_.quiet_for = 0;
        run_.intensity = ease(run_.intensity, 1, dt, riseTime);
    } else {
        run_.quiet_for += dt;
        // With the default times, full combat holds for 3 seconds after the last alert and reaches
        // 0 at about 7; a new alert restarts the wait.
        if (run_.quiet_for >= holdTime) run_.intensity = ease(run_.intensity, 0, dt, fallTime);
    }
    run_.duck = ease(run_.duck, results_up() ? std::clamp(duckGain, 0.0f, 1.0f) : 1.0f, dt, 0.3f);
    run_.fade = run_.ended ? ease(run_.fade, 0, dt, 1.0f) : 1.0f;

    const float level = std::clamp(volume, 0.0f, 1.0f) * run_.fade;
    // The calm layer gives way a little as the combat layer comes in: the sum stays even.
    run_.calm->volume = level * (1 - 0.4f * run_.intensity);
    run_.combat->volume = level * run_.intensity;
    // Leaves out the fade, so the sting stays audible while the layers die away.
    run_.sting->volume = std::clamp(volume, 0.0f, 1.0f) * run_.duck;
    run_.calm->volume *= run_.duck;
    run_.combat->volume *= run_.duck;
}

}  // namespace vt::game
