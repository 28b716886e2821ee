// What enemies say and what their misses sound like: the alert call once, a cry when hurt (not
// again at once), the death over whatever was said, idle lines now and then, and a miss's whiz
// where it passes the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai_fixture.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/sound_source.h"

using namespace vt;
using namespace vt::test;

namespace {

// A clip holding one level throughout: what is heard tells which line was said.
std::shared_ptr<const SoundClip> level(float v, double seconds) {
    return std::make_shared<const SoundClip>("level", 48000, 1,
                                             std::vector<float>(static_cast<size_t>(seconds * 48000), v));
}

class AiVoice : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        auto dev = std::make_unique<NullAudioDevice>(48000);
        dev->capture_to(&out);
        engine.add_system<AudioSystem>(std::move(dev), &engine);
    }
    // The enemy with its voice on a plain stereo source, so that levels arrive as they are.
    EnemyParts voiced(Engine& e, const Vec3& at) {
        EnemyParts p = make_enemy(e, at);
        GameObject& v = e.create_object("Voice", &p.root->transform());
        voice = v.add_component<SoundSource>();
        voice->play_on_awake = false;
        p.ai->voice = voice;
        p.ai->alertVoice = level(0.1f, 0.1);
        p.ai->painVoice = level(0.2f, 0.1);
        p.ai->deathVoice = level(0.3f, 0.1);
        return p;
    }
    // The loudest sample heard since the last call.
    float heard() {
        float m = 0;
        for (size_t i = mark; i < out.size(); ++i) m = std::max(m, std::fabs(out[i]));
        mark = out.size();
        return m;
    }
    std::vector<float> out;
    size_t mark = 0;
    SoundSource* voice = nullptr;
};

}  // namespace

TEST_F(AiVoice, TheAlertCryAndDeathAreSaidOnceEachAndTheCryNotAgainAtOnce) {
    EnemyParts p;
    scene([&](Engine& e) {
        floor(e);
        make_player(e, {0, 0, 30});
        p = voiced(e, {0, 0, 0});
    });
    p.ai->viewRange = 5;  // the player is out of sight: nothing is said
    seconds(0.5);
    EXPECT_EQ(heard(), 0.0f);
    p.ai->Alert();
    seconds(0.2);
    EXPECT_NEAR(heard(), 0.1f, 1e-4);
    p.ai->Alert();  // already alerted: no second call
    seconds(0.2);
    EXPECT_EQ(heard(), 0.0f);

    p.ai->OnDamaged();
    seconds(0.2);
    EXPECT_NEAR(heard(), 0.2f, 1e-4);
    p.ai->OnDamaged();  // within the gap: no second cry
    seconds(0.2);
    EXPECT_EQ(heard(), 0.0f);
    seconds(AiBase::kPainGap);
    p.ai->OnDamaged();
    seconds(0.05);
    p.ai->OnDied();  // the death is heard over the cry, which it cuts
    seconds(0.2);
    EXPECT_NEAR(heard(), 0.3f, 1e-4);
    p.ai->OnDied();
    seconds(0.2);
    EXPECT_EQ(heard(), 0.0f);
}

TEST_F(AiVoice, IdleLinesComeNowAndThenAndStopAtDeath) {
    EnemyParts p;
    scene([&](Engine& e) {
        floor(e);
        make_player(e, {0, 0, 30});
        p = voiced(e, {0, 0, 0});
    });
    p.ai->viewRange = 5;
    p.ai->idleVoices = {level(0.4f, 0.05)};
    p.ai->idleVoiceInterval = 1.0f;
    // Onsets of the idle line over 10 s: one every 0.5 to 1.5 s after the first draw.
    int said = 0;
    bool on = false;
    for (int f = 0; f < 500; ++f) {
        seconds(0.02);
        const bool now_on = heard() > 0.3f;
        if (now_on && !on) ++said;
        on = now_on;
    }
    EXPECT_GE(said, 6);
    EXPECT_LE(said, 20);
    p.ai->deathVoice = nullptr;
    p.ai->OnDied();
    seconds(0.1);
    heard();
    seconds(4);
    EXPECT_EQ(heard(), 0.0f);
}

TEST_F(AiVoice, AMissWhizzesWhereItPassesThePlayer) {
    EnemyParts p;
    SoundSource* whiz = nullptr;
    scene([&](Engine& e) {
        floor(e);
        make_player(e, {0, 0, 10});
        p = make_enemy(e, {0, 0, 0});
        GameObject& w = e.create_object("Whiz", &p.root->transform());
        whiz = w.add_component<SoundSource>();
        whiz->play_on_awake = false;
        p.ai->whizSource = whiz;
        p.ai->whizSound = level(0.5f, 0.3);
        p.ai->accuracy = p.ai->accuracyAtRange = 0;  // every shot misses
    });
    ASSERT_TRUE(run_until([&] { return p.ai->attacks() > 0; }, 5));
    EXPECT_EQ(p.ai->hits(), 0);
    EXPECT_TRUE(whiz->is_playing());
    const float off = glm::distance(whiz->transform().position(), player->transform().position() + Vec3(0, 1.2f, 0));
    EXPECT_LT(off, 2.0f);
}
