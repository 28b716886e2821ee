#pragma once
// The score of a scene and the settings' two volumes.
//
// At start it applies the stored "MusicVolume" and "EffectsVolume" (0..1, absent: 1) to the audio
// buses and starts the music: `calm` (the menu theme, or a mission's calm layer) and, when set,
// `combat`, the layer of the same length that loops in step with it. The combat layer rises over
// `riseTime` seconds while any living enemy is alerted and falls back over `fallTime` once none
// has been for `holdTime` seconds. When the mission ends the layers fade out and the `win` or
// `loss` sting plays once; while the results panel is up (the count-up's tally) the music sits
// `duckGain` under its level. Music plays on the music bus and, when "Audio" is "On", through the
// game's audio pause (the pause panel, the end of a mission), like the results' tally; with
// "Audio" off the pause silences it with everything else.
//
// With "Mode" set, a mission's director picks its family's layers itself when `byMode` is set:
// "music_<family>_calm" and "_combat" for campaign, challenge, still and zombie.
#include <memory>
#include <string>

#include <boost/describe.hpp>

#include "engine/audio/sound_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace vt {
class SoundSource;
}

namespace vt::game {

class MusicDirector : public Behaviour {
public:
    std::shared_ptr<const SoundClip> calm;
    std::shared_ptr<const SoundClip> combat;
    std::shared_ptr<const SoundClip> win;
    std::shared_ptr<const SoundClip> loss;
    bool byMode = false;
    float volume = 0.8f;
    float riseTime = 1.5f;
    float fallTime = 4.0f;
    float holdTime = 3.0f;
    float duckGain = 0.35f;

    // The settings' read-outs ("MUSIC 75%", "EFFECTS 100%"), kept up to date when set.
    Ref<Text> musicLabel;
    Ref<Text> effectsLabel;

    // For settings controls: store the volume (clamped to 0..1) and apply it at once.
    void SetMusicVolume(float v);
    void SetEffectsVolume(float v);
    // For a settings button: the next lower quarter, and from silence back to full.
    void StepMusicVolume();
    void StepEffectsVolume();

    // 0 calm .. 1 combat, and the gain of the ducking (1 when not ducked).
    float intensity() const { return run_.intensity; }
    float duck() const { return run_.duck; }

    void awake() override;
    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(MusicDirector, (),
                         (calm, combat, win, loss, byMode, volume, riseTime, fallTime, holdTime, duckGain, musicLabel,
                          effectsLabel, SetMusicVolume, SetEffectsVolume, StepMusicVolume, StepEffectsVolume),
                         (), ())

private:
    void end_with(const std::shared_ptr<const SoundClip>& sting);
    bool any_enemy_alerted() const;
    bool results_up() const;
    void show_volumes();

    struct Run {
        Run() = default;
        Run(const Run&) {}
        Run& operator=(const Run&) { return *this; }
        SoundSource* calm = nullptr;
        SoundSource* combat = nullptr;
        SoundSource* sting = nullptr;
        float intensity = 0;
        float duck = 1;
        float fade = 1;        // the layers' fade at the end of a mission
        float quiet_for = 0;   // seconds without an alerted enemy
        bool ended = false;
        bool in_mission = false;  // the scene has a gameplay manager
        bool was_paused = false;  // the global audio pause at the last frame
    };
    Run run_;
};

// The stored volumes (absent: 1) applied to the current engine's audio buses.
void apply_stored_volumes();

}  // namespace vt::game
