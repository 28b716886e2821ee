// Self-switching decorations, the per-frame texture scroll, the pause-proof sound and the coin
// read-out.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/sound_source.h"
#include "engine/core/random.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/storage/store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/effects/cash_scrub.h"
#include "game/effects/ignore_listener_behaviour.h"
#include "game/effects/lightflicker.h"
#include "game/effects/randomizer.h"
#include "game/effects/scroll_mat.h"
#include "game/progress/progress_keys.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// Each test starts from an empty in-memory store, so no coin balance or sound setting carries over
// from the test before. The step of 0.05 s makes 20 frames one second of game time; tests that
// need another rate overwrite dt themselves.
class AmbientTest : public vt::test::EngineTest {
protected:
    void SetUp() override {
        set_store(Store::open_in_memory());
        dt = 0.05;
    }
    // Joins the indices of the active objects in list order, so "02" means the first and third are
    // on and an empty string means none. The result is unambiguous for up to ten objects, since
    // index 10 would read like 1 followed by 0.
    std::string on(const std::vector<GameObject*>& objects) {
        std::string out;
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (objects[i]->active_self()) out += std::to_string(i);
        return out;
    }
};

TEST_F(AmbientTest, TheLightRandomizerStepsThroughItsObjectsStartingWithTheSecond) {
    std::vector<GameObject*> lamps;
    load([&](Scene&, Engine& e) {
        auto* r = e.create_object("Lamps").add_component<RandomizerLight>();
        r->Time = 1.f;
        for (int i = 0; i < 3; ++i) {
            lamps.push_back(&e.create_object("Lamp " + std::to_string(i)));
            r->Objects.emplace_back(lamps.back());
        }
    });
    // All three lamps are still lit after loading, because no switch has happened yet. The first
    // one must also turn off the lamps it does not choose.
    EXPECT_EQ(on(lamps), "012");
    // The samples fall at 0.7, 1.7 and 2.7 s, one period of Time apart and away from the whole
    // seconds, so a frame of rounding cannot change the answer. The third sample shows the wrap
    // from index 2 back to 0.
    frames(14);  // 0.7 s: half-way through each lamp's second
    EXPECT_EQ(on(lamps), "1");
    frames(20);
    EXPECT_EQ(on(lamps), "2");
    frames(20);
    EXPECT_EQ(on(lamps), "0");
}

// A flickering light wanders over its whole range, around the middle, and rests at its minimum
// no more often than anywhere else.
TEST_F(AmbientTest, AFlickeringLightSpreadsOverItsRangeAroundTheMiddle) {
    // A fixed seed makes the random sequence repeat, so the statistical limits below give the same
    // verdict on every run.
    random::seed(11);
    std::vector<Light*> lights;
    load([&](Scene&, Engine& e) {
        for (int i = 0; i < 4; ++i) {
            GameObject& o = e.create_object("Torch " + std::to_string(i));
            lights.push_back(o.add_component<Light>());
            o.add_component<Lightflicker>();
        }
    });
    dt = 1.0 / 60.0;
    std::vector<double> sum(lights.size(), 0.0);
    std::vector<int> at_min(lights.size(), 0), upper(lights.size(), 0);
    // 20 s at 60 frames a second gives about 1200 samples per light. The limits below then mean
    // fewer than about 12 samples at the minimum and between about 300 and 900 in the upper half.
    const int samples = static_cast<int>(20.0 / dt);
    for (int f = 0; f < samples; ++f) {
        frames(1);
        for (std::size_t i = 0; i < lights.size(); ++i) {
            const float v = lights[i]->intensity;
            ASSERT_GE(v, 0.5f);
            ASSERT_LE(v, 2.5f);
            sum[i] += v;
            // Exact comparison is intended: it counts samples resting on the lower bound, as a
            // clamped value would, and 0.5 has an exact float representation.
            if (v == 0.5f) ++at_min[i];
            if (v > 1.5f) ++upper[i];
        }
    }
    for (std::size_t i = 0; i < lights.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sum[i] / samples, 1.5, 0.25);
        EXPECT_LT(at_min[i], samples / 100) << "samples at exactly the minimum";
        EXPECT_GT(upper[i], samples / 4);
        EXPECT_LT(upper[i], samples * 3 / 4);
    }
}

TEST_F(AmbientTest, ARandomizerOfOneObjectShowsItAgainEveryTwoSeconds) {
    GameObject* only = nullptr;
    load([&](Scene&, Engine& e) {
        auto* r = e.create_object("Deco").add_component<Randomizer>();
        only = &e.create_object("Only");
        r->Objects.emplace_back(only);
    });
    for (int round = 0; round < 3; ++round) {  // any 2.25 s holds a switch
        // The object is hidden by hand, so only the component can bring it back. With one entry in
        // the list, the next object is that same one again.
        only->set_active(false);
        frames(45);
        EXPECT_TRUE(only->active_self()) << round;
    }
}

TEST_F(AmbientTest, TheTextureScrollStepsPerFrameSoTheFrameRateChangesItsSpeed) {
    float after_a_second[2] = {};
    for (int i = 0; i < 2; ++i) {
        // A new material for each rate starts its offset afresh, and the test's own shared pointer
        // keeps it readable after the frames have run.
        auto material = std::make_shared<Material>("Belt");
        load([&](Scene&, Engine& e) {
            GameObject& o = e.create_object("Belt");
            o.add_component<Image>()->set_material(material);
            o.add_component<ScrollMat>()->Speed = 0.01f;
        });
        dt = i == 0 ? 1.0 / 30 : 1.0 / 60;
        frames(i == 0 ? 30 : 60);
        after_a_second[i] = material->main_texture_offset().x;
    }
    // The offset is one step short of the frame count: 29 steps of 0.01 after 30 frames and 59
    // after 60. Doubling the frame rate therefore about doubles the distance covered in the same
    // second.
    EXPECT_NEAR(after_a_second[0], 0.29f, 1e-4f);
    EXPECT_NEAR(after_a_second[1], 0.59f, 1e-4f);
}

TEST_F(AmbientTest, ASoundPlaysThroughThePauseOnlyWhileTheSoundIsOn) {
    for (const char* audio : {"On", "Off"}) {
        SCOPED_TRACE(audio);
        // The setting is stored before the scene is built, and the flag is checked without running
        // a frame, so the component has to apply it while loading.
        store().set_string(keys::Audio, audio);
        SoundSource* source = nullptr;
        load([&](Scene&, Engine& e) {
            GameObject& o = e.create_object("Music");
            source = o.add_component<SoundSource>();
            o.add_component<IgnoreListenerBehaviour>();
        });
        EXPECT_EQ(source->ignore_listener_pause, std::string(audio) == "On");
    }
}

TEST_F(AmbientTest, TheCoinReadOutSettlesOnTheStoredBalanceOr500) {
    Text* label = nullptr;
    auto build = [&] {
        load([&](Scene&, Engine& e) {
            GameObject& o = e.create_object("Coins");
            label = o.add_component<Text>();
            o.add_component<CashScrub>();
        });
    };
    // Each round settles on the balance when it arrives, and the next round starts scrambling again.
    auto settles_on = [&](const char* text, int n) {
        // The match is remembered because the label may be scrambling again by the last frame. All
        // n frames run even after a match, so the next phase always begins at the same moment, 3.2
        // s in after the first call.
        bool seen = false;
        for (int i = 0; i < n; ++i) {
            frames(1);
            seen = seen || label->text() == text;
        }
        return seen;
    };
    build();
    // Nothing has been stored under the coin key yet, so the fallback of 500 is what appears.
    EXPECT_TRUE(settles_on("500", 64));
    store().set_int(keys::Coins, 1234);
    // 124 frames are 6.2 s, nearly twice the 3.2 s allowed above, which leaves room for the old
    // round to finish and a whole new one to settle.
    EXPECT_TRUE(settles_on("1234", 124));  // the round under way still shows the old balance
}

}  // namespace
