/*
 * Drives the audio system frame by frame on a null device that keeps the mixed output in a vector,
 * then checks the clock, the state of the sources and single samples. Each call of frames() moves
 * the audio clock on and mixes up to it, so heard() - 1 is the newest output frame. The clips hold
 * one constant value, which lets a sample be read as the sum of the gains at work. Output runs at
 * 48000 frames a second and an engine frame is 1/60 s, so one engine frame gives 800 output
 * frames.
 */
#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "alloc_counter.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/sound_listener.h"
#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "support/engine_fixture.h"

using namespace vt;

namespace {

// Rounded rather than cut off, since a product such as 0.1 × 48000 need not be exact and could
// lose a frame.
std::shared_ptr<const SoundClip> constant(float value, double seconds) {
    const auto frames = static_cast<size_t>(std::llround(seconds * SoundClip::kNominalRate));
    return std::make_shared<const SoundClip>("const", SoundClip::kNominalRate, 1, std::vector<float>(frames, value));
}

// An engine with an audio system on a null device whose output is kept.
class AudioTest : public test::EngineTest {
protected:
    // The capture is set up before the device is moved into the system, after which dev is empty.
    AudioTest() {
        auto dev = std::make_unique<NullAudioDevice>();
        dev->capture_to(&out);
        audio = &engine.add_system<AudioSystem>(std::move(dev), &engine);
    }

    SoundSource& source(std::shared_ptr<const SoundClip> clip, float volume = 1) {
        auto* s = engine.create_object("speaker").add_component<SoundSource>();
        s->play_on_awake = false;
        s->clip = std::move(clip);
        s->volume = volume;
        return *s;
    }
    // The left channel of the captured output at an output frame.
    float left(std::int64_t frame) const { return out[static_cast<size_t>(frame) * 2]; }
    // Output is interleaved stereo: frame n has its left sample at 2n and its right one at 2n + 1.
    float right(std::int64_t frame) const { return out[static_cast<size_t>(frame) * 2 + 1]; }
    std::int64_t heard() const { return static_cast<std::int64_t>(out.size() / 2); }

    std::vector<float> out;
    AudioSystem* audio = nullptr;
};

}  // namespace

TEST_F(AudioTest, ClockRunsInRealFrameTimeWhateverTheTimeScaleAndPause) {
    // At half scale, 60 frames are 1 s for the audio clock but 0.5 s of engine time. With scale 0
    // and audio paused, 30 more still add 0.5 s to the audio clock.
    engine.time().set_time_scale(0.5f);
    frames(60);
    EXPECT_NEAR(audio->clock(), 1.0, 1e-9);
    EXPECT_NEAR(engine.time().time(), 0.5, 1e-5);
    engine.time().set_time_scale(0);
    audio->set_paused(true);
    frames(30);
    EXPECT_NEAR(audio->clock(), 1.5, 1e-9);
    EXPECT_NEAR(audio::clock(), 1.5, 1e-9);
    // 1.5 s × 48000; the pause silences sources but does not stop the output.
    EXPECT_EQ(heard(), 72000);  // everything up to the clock has been mixed
}

TEST_F(AudioTest, ScheduledPlaybackStartsAtTheScheduledClockTime) {
    SoundSource& s = source(constant(1.0f, 1.0));
    frames(3);
    const double at = audio->clock() + 0.25;
    s.play_scheduled(at);
    // The tolerance matters because the clock is a sum of sixtieths: 15 frames may end a rounding
    // error short of 0.25 s, and the loop would then run once more.
    while (audio->clock() < at - 1e-9) {
        EXPECT_TRUE(s.is_playing());
        EXPECT_EQ(s.playback_time(), 0.0);
        frames(1);
    }
    frames(6);
    EXPECT_NEAR(s.playback_time(), audio->clock() - at, 1e-9);
    // The clock time turned into an output frame: 3 + 15 engine frames are 0.3 s, so frame 14399
    // must be silent and 14400 the first with sound.
    const std::int64_t start = std::llround(at * SoundClip::kNominalRate);
    EXPECT_EQ(left(start - 1), 0.0f);
    EXPECT_EQ(left(start), 1.0f);

    // A time already past starts at once.
    s.stop();
    // Playback begins with the clip's first sample, not 5 s into it, so one frame later the
    // position is a single dt.
    s.play_scheduled(audio->clock() - 5);
    frames(1);
    EXPECT_NEAR(s.playback_time(), dt, 1e-9);
}

TEST_F(AudioTest, GlobalPauseSilencesSourcesExceptExemptOnes) {
    SoundSource& plain = source(constant(1.0f, 2.0), 0.25f);
    SoundSource& exempt = source(constant(1.0f, 2.0), 0.5f);
    exempt.ignore_listener_pause = true;
    plain.play();
    exempt.play();
    frames(10);
    // Both sources are heard, 0.25 + 0.5; during the pause only the exempt 0.5 is left.
    EXPECT_FLOAT_EQ(left(heard() - 1), 0.75f);
    audio->set_paused(true);
    const double plain_at = plain.playback_time();
    frames(10);
    EXPECT_FLOAT_EQ(left(heard() - 1), 0.5f);
    EXPECT_DOUBLE_EQ(plain.playback_time(), plain_at);
    EXPECT_TRUE(plain.is_playing());  // held, not stopped
    audio->set_paused(false);
    frames(1);
    EXPECT_FLOAT_EQ(left(heard() - 1), 0.75f);
    EXPECT_NEAR(plain.playback_time(), plain_at + dt, 1e-9);

    // A source's own pause is another matter: it holds even when exempt, and is_playing reads false.
    exempt.pause();
    frames(1);
    EXPECT_FLOAT_EQ(left(heard() - 1), 0.25f);
    EXPECT_FALSE(exempt.is_playing());
    exempt.unpause();
    EXPECT_TRUE(exempt.is_playing());
}

TEST_F(AudioTest, OneShotVolumeScaleMultipliesTheSourceVolume) {
    SoundSource& s = source(nullptr, 0.5f);
    // The scale undoes the source's volume: 0.5 × 2 × 0.8 = 0.8. The second shot gives 0.5 × 0.5 ×
    // 0.8 = 0.2.
    s.play_one_shot(constant(0.8f, 0.5), 1.0f / s.volume);  // "full volume" whatever the source's
    frames(2);
    EXPECT_FLOAT_EQ(left(heard() - 1), 0.8f);
    s.stop();
    s.play_one_shot(constant(0.8f, 0.5), 0.5f);
    frames(2);
    EXPECT_FLOAT_EQ(left(heard() - 1), 0.2f);
    // The source has no clip of its own here, so a one-shot alone is enough to count as playing.
    EXPECT_TRUE(s.is_playing());
    frames(30);  // the half-second clip is over
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(left(heard() - 1), 0.0f);
}

TEST_F(AudioTest, SourcesFollowTheirObjectsLifetime) {
    SoundSource& s = source(constant(1.0f, 2.0));
    // Left on for the rest of the test: it is what starts the source again on each enabling or
    // activation below, and the copy on its creation.
    s.play_on_awake = true;
    s.set_enabled(false);
    EXPECT_EQ(audio->source_count(), 0u);
    {
        LogCapture cap;
        s.play();
        EXPECT_TRUE(cap.contains("'speaker': the sound source is disabled and cannot play"));
    }
    s.set_enabled(true);  // plays on enable
    EXPECT_TRUE(s.is_playing());
    EXPECT_EQ(audio->source_count(), 1u);
    s.game_object().set_active(false);
    // Deactivating the object ends playback, unlike the global pause, under which a source still
    // reads as playing.
    EXPECT_FALSE(s.is_playing());
    s.game_object().set_active(true);

    // A copy is a source of its own with the same settings.
    s.volume = 0.3f;
    GameObject* copy = engine.instantiate(s.game_object());
    auto* twin = copy->get_component<SoundSource>();
    EXPECT_EQ(audio->source_count(), 2u);
    EXPECT_FLOAT_EQ(twin->volume, 0.3f);
    EXPECT_TRUE(twin->is_playing());
    twin->stop();
    EXPECT_TRUE(s.is_playing());

    engine.destroy(&s.game_object());
    engine.destroy(copy);
    frames(1);
    EXPECT_EQ(audio->source_count(), 0u);
}

TEST_F(AudioTest, PositionedSoundFallsWithDistanceAndPansToTheSide) {
    engine.create_object("ears").add_component<SoundListener>();
    SoundSource& s = source(constant(1.0f, 2.0));
    s.transform().set_position({10, 0, 0});  // to the listener's right
    s.spatial_blend = 1;
    s.play();
    frames(2);
    EXPECT_FLOAT_EQ(right(heard() - 1), 0.1f);  // min distance 1 over distance 10
    EXPECT_FLOAT_EQ(left(heard() - 1), 0.0f);
    // The blend mixes the flat and the positioned gain: 0.5 × 1 + 0.5 × 0.1 = 0.55. The panning is
    // halved with it, so the left side, fully off before, gets half of that.
    s.spatial_blend = 0.5f;
    frames(1);
    EXPECT_FLOAT_EQ(right(heard() - 1), 0.55f);
    EXPECT_FLOAT_EQ(left(heard() - 1), 0.55f * 0.5f);
    s.spatial_blend = 0;
    frames(1);
    EXPECT_FLOAT_EQ(left(heard() - 1), 1.0f);
}

TEST_F(AudioTest, ChangingDeviceKeepsTheClockAndWaitingSounds) {
    SoundSource& s = source(constant(1.0f, 1.0));
    frames(30);
    const double before = audio->clock();
    s.play_scheduled(before + 0.5);
    // The new device has another rate and no capture, so the checks that follow use the playback
    // time and not the samples.
    audio->set_device(std::make_unique<NullAudioDevice>(24000));
    EXPECT_NEAR(audio->clock(), before, 1e-12);
    // The start lies 0.5 s, or 30 frames, ahead: after 29 the sound still waits, and after 31 it
    // has played for one.
    frames(29);
    EXPECT_EQ(s.playback_time(), 0.0);
    frames(2);
    EXPECT_NEAR(s.playback_time(), 1.0 / 60, 1e-9);
}

TEST_F(AudioTest, SteadyFramesDoNotAllocate) {
    // Room for 4 s of stereo; the 150 frames below need 2.5 s, so the vector does not grow while
    // allocations are counted.
    out.reserve(48000 * 2 * 4);  // the capture itself is the test's, not the frame's
    // Made once up front, because building a clip allocates.
    auto shot = constant(0.5f, 0.1);
    std::vector<SoundSource*> all;
    for (int i = 0; i < 16; ++i) {
        SoundSource& s = source(constant(0.1f, 1.0), 0.5f);
        s.loop = true;
        s.spatial_blend = static_cast<float>(i % 2);
        s.play();
        all.push_back(&s);
    }
    engine.create_object("ears").add_component<SoundListener>();
    // Exercises what a busy scene does: the pitch changes every frame, one-shots start every 6th,
    // a new schedule every 20th, and the last 4 of every 30 frames are paused.
    auto frame = [&](int f) {
        for (SoundSource* s : all) {
            s->pitch = 0.9f + 0.01f * static_cast<float>(f % 10);
            if (f % 6 == 0) s->play_one_shot(shot, 0.7f);
            if (f % 20 == 0) s->play_scheduled(audio->clock() + 0.05);
        }
        audio->set_paused(f % 30 > 25);
        frames(1);
    };
    // One full round of 30 frames passes through every branch above, so buffers can reach their
    // size before counting starts. The 120 frames after it must then leave the count unchanged.
    for (int f = 0; f < 30; ++f) frame(f);
    const std::uint64_t before = vt::allocation_count();
    for (int f = 30; f < 150; ++f) frame(f);
    EXPECT_EQ(vt::allocation_count(), before);
}
