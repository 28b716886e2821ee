// The score of a mission: the stored volumes, the family's layers, the combat layer rising with
// an alerted enemy and falling back, the sting at the end and the ducking under the results.
#include <gtest/gtest.h>

#include <vector>

#include "ai/ai_base.h"
#include "engine/audio/sound_library.h"
#include "game/gameplay/music_director.h"
#include "gameplay_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

class Music : public vt::game::test::GameplayTest {
protected:
    MusicDirector* start_music(int mode) {
        store().set_int(keys::Mode, mode);
        play(2);
        auto& o = engine.create_object("Music");
        director = o.add_component<MusicDirector>();
        director->byMode = true;
        director->win = audio::sound_clip("sting_win");
        director->loss = audio::sound_clip("sting_loss");
        frames(1);
        std::vector<SoundSource*> s;
        director->game_object().get_components(s);
        EXPECT_EQ(s.size(), 3u);
        if (s.size() == 3) calm = s[0], combat = s[1], sting = s[2];
        return director;
    }
    MusicDirector* director = nullptr;
    SoundSource *calm = nullptr, *combat = nullptr, *sting = nullptr;
};

}  // namespace

TEST_F(Music, StoredVolumesGoToTheBusesAndTheFamilyPicksItsLayers) {
    store().set_float(keys::MusicVolume, 0.5f);
    store().set_float(keys::EffectsVolume, 0.25f);
    start_music(static_cast<int>(Mode::Zombie));
    AudioSystem& audio = AudioSystem::ensure(engine);
    EXPECT_FLOAT_EQ(audio.bus_gain(AudioBus::music), 0.5f);
    EXPECT_FLOAT_EQ(audio.bus_gain(AudioBus::effects), 0.25f);
    ASSERT_TRUE(calm && combat);
    ASSERT_TRUE(calm->clip);
    EXPECT_EQ(calm->clip->name(), "music_zombie_calm");
    EXPECT_EQ(combat->clip->name(), "music_zombie_combat");
    EXPECT_EQ(calm->bus, AudioBus::music);
    EXPECT_TRUE(calm->is_playing());
    EXPECT_TRUE(combat->is_playing());  // in step, silent until a fight
    seconds(0.5);
    EXPECT_GT(calm->volume, 0.5f);
    EXPECT_EQ(combat->volume, 0.0f);

    // A setting changed from the menu is stored and heard at once; out of range is clamped.
    director->SetMusicVolume(2.0f);
    EXPECT_FLOAT_EQ(store().get_float(keys::MusicVolume), 1.0f);
    EXPECT_FLOAT_EQ(audio.bus_gain(AudioBus::music), 1.0f);
}

TEST_F(Music, TheCombatLayerRisesWithAnAlertedEnemyAndFallsBackAfterTheFight) {
    start_music(static_cast<int>(Mode::Campaign));
    ASSERT_TRUE(combat);
    auto* enemy = engine.create_object("Enemy").add_component<AiBase>();
    frames(1);
    enemy->Alert();
    seconds(director->riseTime / 2);
    EXPECT_GT(director->intensity(), 0.3f);
    EXPECT_LT(director->intensity(), 0.7f);
    seconds(director->riseTime);
    EXPECT_FLOAT_EQ(director->intensity(), 1.0f);
    EXPECT_GT(combat->volume, calm->volume);

    enemy->OnDied();
    seconds(director->holdTime - 0.5);
    EXPECT_FLOAT_EQ(director->intensity(), 1.0f);  // the fight may not be over
    seconds(0.5 + director->fallTime + 0.1);
    EXPECT_FLOAT_EQ(director->intensity(), 0.0f);
    EXPECT_EQ(combat->volume, 0.0f);
}

TEST_F(Music, TheEndPlaysItsStingAndTheResultsDuckTheMusic) {
    start_music(static_cast<int>(Mode::Campaign));
    ASSERT_TRUE(sting);
    gm()->GameComplete();
    frames(1);
    EXPECT_TRUE(sting->is_playing());
    EXPECT_TRUE(sting->ignore_listener_pause);  // "Audio" is on: heard through the end's pause
    seconds(1.5);
    EXPECT_EQ(calm->volume, 0.0f);  // the layers have faded out
    stats_panel()->set_active(true);
    seconds(0.5);
    EXPECT_NEAR(director->duck(), director->duckGain, 1e-4);
    EXPECT_NEAR(sting->volume, director->volume * director->duckGain, 1e-4);
}

// The settings' buttons step each volume down by quarters and round from silence back to full,
// showing it; the effects volume is its own.
TEST_F(Music, TheSettingsButtonsStepTheVolumesAndShowThem) {
    start_music(static_cast<int>(Mode::Campaign));
    auto* music_label = engine.create_object("Music Label").add_component<Text>();
    auto* effects_label = engine.create_object("Effects Label").add_component<Text>();
    director->musicLabel = music_label;
    director->effectsLabel = effects_label;
    const char* seen[] = {"MUSIC 75%", "MUSIC 50%", "MUSIC 25%", "MUSIC 0%", "MUSIC 100%"};
    for (const char* label : seen) {
        director->StepMusicVolume();
        EXPECT_EQ(music_label->text(), label);
    }
    store().set_float(keys::EffectsVolume, 0.6f);  // between quarters: to the quarter below
    director->StepEffectsVolume();
    EXPECT_EQ(effects_label->text(), "EFFECTS 50%");
    EXPECT_FLOAT_EQ(AudioSystem::ensure(engine).bus_gain(AudioBus::effects), 0.5f);
    EXPECT_FLOAT_EQ(AudioSystem::ensure(engine).bus_gain(AudioBus::music), 1.0f);
}

// The sound switch turned off (the global pause set and "Audio" stored off) silences the music,
// which otherwise plays through the pause.
TEST_F(Music, TheSoundSwitchSilencesTheMusicThatOtherwisePlaysThroughThePause) {
    start_music(static_cast<int>(Mode::Campaign));
    ASSERT_TRUE(calm);
    AudioSystem& audio = AudioSystem::ensure(engine);
    audio.set_paused(true);  // the pause panel
    frames(2);
    EXPECT_TRUE(calm->ignore_listener_pause);
    audio.set_paused(false);
    frames(2);
    store().set_string(keys::Audio, "Off");
    audio.set_paused(true);  // the switch
    frames(2);
    EXPECT_FALSE(calm->ignore_listener_pause);
    EXPECT_FALSE(sting->ignore_listener_pause);
}
