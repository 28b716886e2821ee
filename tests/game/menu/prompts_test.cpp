// The rating prompt, sharing, and the settings page's sensitivity and auto-fire choices.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "framework/controls_look.h"
#include "game/menu/game_settings.h"
#include "game/menu/rate_us_handler.h"
#include "game/menu/shareit.h"
#include "engine/render/render_system.h"
#include "engine/storage/store.h"
#include "engine/ui/text.h"
#include "game/progress/progress_keys.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// Checks the rating prompt, the share component and the settings page on small scenes built in
// code. Each test begins with an empty in-memory store and default device settings, calls the
// handlers directly, and reads the result from labels, active objects, stored values and the log.
// The dialog is a child of the prompt, so a test can tell whether a handler hid the dialog alone
// or the whole prompt.
class PromptTest : public vt::test::EngineTest {
protected:
    // These pointers don't own anything: the scene builder in SetUp fills them with objects that
    // the engine creates.
    RateUsHandler* rate = nullptr;
    GameObject* prompt = nullptr;
    std::vector<GameObject*> stars;

    void SetUp() override {
        // The store and the device settings are replaced before the scene loads, so that its
        // components never start on values from an earlier test.
        set_store(Store::open_in_memory());
        reset_device_settings();
        load([this](Scene&, Engine& e) {
            prompt = &e.create_object("Prompt");
            GameObject& dialog = e.create_object("Dialog", &prompt->transform());
            rate = dialog.add_component<RateUsHandler>();
            // The order of creation gives each star its index, 0 to 4, which is what
            // ClickedStarIndex takes. The test keeps its own list as well, for lit().
            for (int s = 0; s < 5; ++s) {
                stars.push_back(&e.create_object("Star " + std::to_string(s), &dialog.transform()));
                rate->StarsArray.emplace_back(stars.back());
            }
            rate->RateUsButton = &e.create_object("Rate", &dialog.transform());
            rate->FeedBackButton = &e.create_object("Feedback", &dialog.transform());
        });
    }
    // Device settings outlive a test, so a package identifier set in one would otherwise reach the
    // next.
    void TearDown() override { reset_device_settings(); }
    // Draws the row as text, a star for an active object and a dot for an inactive one: a pick of
    // index 2 reads "***..". It looks at each star's own flag, so a hidden parent makes no
    // difference.
    std::string lit() const {
        std::string out;
        for (GameObject* s : stars) out += s->active_self() ? '*' : '.';
        return out;
    }
};

TEST_F(PromptTest, StarsLightUpToThePickAndOfferRatingFromFourStars) {
    struct Case {
        int star;
        const char* lit;
        // Indexes count from 0, so index 3 is the fourth star and the first to offer rating. The
        // last case picks index 1 after all five were lit, which proves that the stars above a
        // lower pick go dark again.
        bool rating;
    } cases[] = {{0, "*....", false}, {2, "***..", false}, {3, "****.", true}, {4, "*****", true}, {1, "**...", false}};
    for (const Case& c : cases) {
        rate->ClickedStarIndex(c.star);
        EXPECT_EQ(lit(), c.lit) << c.star;
        EXPECT_EQ(rate->RateUsButton->active_self(), c.rating) << c.star;
        // Exactly one of the two buttons is offered after a pick.
        EXPECT_EQ(rate->FeedBackButton->active_self(), !c.rating) << c.star;
    }
}

TEST_F(PromptTest, RatingOpensTheStorePageOfThePackageAndHidesThePrompt) {
    device_settings().package_identifier = "com.vantage.shooter";
    LogCapture log;
    // The checks that follow are for the two calls together: the link, the hidden prompt and both
    // stored marks.
    rate->RateUSDone();
    rate->Setplayerpref();
    EXPECT_TRUE(log.contains("open link: https://play.google.com/store/apps/details?id=com.vantage.shooter"));
    EXPECT_FALSE(prompt->active_self());
    EXPECT_EQ(store().get_string(keys::RateUsDone), "Done");
    EXPECT_EQ(store().get_int(keys::Rated, 0), 1);
    // An identifier with characters of its own is sent as one query value.
    EXPECT_EQ(RateUsHandler::store_page("a b&c"), "https://play.google.com/store/apps/details?id=a%20b%26c");
}

TEST_F(PromptTest, FeedbackHidesOnlyTheDialogAndSharingOpensOnlyWebAndMailLinks) {
    rate->EmailSendDone();
    // The component sits on the dialog, so only that object is switched off and its parent prompt
    // stays active.
    EXPECT_FALSE(rate->game_object().active_self());
    EXPECT_TRUE(prompt->active_self());
    EXPECT_EQ(store().get_string(keys::RateUsDone), "Done");

    auto* share = engine.create_object("Share").add_component<Shareit>();
    LogCapture log;
    share->Share("mailto:feedback@vantage.example");
    share->Share("https://vantage.example/share");
    share->Share("javascript:alert(1)");
    share->Share("https://vantage.example/a b");
    EXPECT_TRUE(log.contains("open link: mailto:feedback@vantage.example"));
    EXPECT_TRUE(log.contains("open link: https://vantage.example/share"));
    // The two refusals are the script scheme and the web address with a raw space in it; an
    // accepted scheme alone is not enough.
    EXPECT_EQ(log.count("link refused"), 2);
}

TEST_F(PromptTest, SensitivityStepsInTenthsWithinItsRangeAndAutoFireToggles) {
    auto& o = engine.create_object("Settings");
    auto* settings = o.add_component<GameSettings>();
    // The labels are attached before the first frame, in which the component writes its current
    // values into them.
    settings->SensitivityText = engine.create_object("Value").add_component<Text>();
    settings->AutoFireLabel = engine.create_object("Aim").add_component<Text>();
    frames(1);
    EXPECT_EQ(settings->SensitivityText->text(), "1");
    EXPECT_EQ(settings->AutoFireLabel->text(), "ON");
    // Three steps of a tenth go from 1 to 1.3, and the label shows no rounding noise from the
    // float sums.
    for (int i = 0; i < 3; ++i) settings->RaiseSensitivity();
    EXPECT_EQ(settings->SensitivityText->text(), "1.3");
    EXPECT_FLOAT_EQ(store().get_float(keys::LookSensitivity), 1.3f);
    // Thirty steps down from 1.3 would end at -1.7, but the value stops at 0.2. Forty steps up
    // from there would pass 4, but it stops at 3.
    for (int i = 0; i < 30; ++i) settings->LowerSensitivity();
    EXPECT_EQ(settings->SensitivityText->text(), "0.2");
    for (int i = 0; i < 40; ++i) settings->RaiseSensitivity();
    EXPECT_EQ(settings->SensitivityText->text(), "3");
    settings->ToggleAutoFire();
    EXPECT_EQ(settings->AutoFireLabel->text(), "OFF");
    EXPECT_FALSE(GameSettings::auto_fire());
    settings->ToggleAutoFire();
    EXPECT_TRUE(GameSettings::auto_fire());

    // Stored values out of range read as the nearest allowed one.
    store().set_float(keys::LookSensitivity, 50.f);
    EXPECT_FLOAT_EQ(GameSettings::sensitivity(), 3.f);
    store().set_float(keys::LookSensitivity, std::nanf(""));
    // NaN has no nearest allowed value, so it reads as the default of 1.
    EXPECT_FLOAT_EQ(GameSettings::sensitivity(), 1.f);
}

TEST_F(PromptTest, TheRenderScaleCyclesThroughItsChoicesAndAppliesAtOnce) {
    auto& o = engine.create_object("Settings");
    auto* settings = o.add_component<GameSettings>();
    settings->RenderScaleLabel = engine.create_object("Scale").add_component<Text>();
    frames(1);
    EXPECT_EQ(settings->RenderScaleLabel->text(), "1.5x");
    EXPECT_FLOAT_EQ(render_system().quality().render_scale(), 1.5f);
    // The cycle starts after the default of 1.5x, goes up to 3x, then wraps to the lowest choice,
    // 1x, and ends where it began.
    for (const char* expected : {"2x", "3x", "1x", "1.5x"}) {
        settings->CycleRenderScale();
        EXPECT_EQ(settings->RenderScaleLabel->text(), expected);
    }
    settings->CycleRenderScale();
    EXPECT_FLOAT_EQ(store().get_float(keys::RenderScale), 2.f);
    // No frame runs between the press and this check, so the new scale must reach the renderer
    // within the call itself.
    EXPECT_FLOAT_EQ(render_system().quality().render_scale(), 2.f);
    // A stored value that is no choice reads as the nearest.
    store().set_float(keys::RenderScale, 2.8f);
    // 2.8 is 0.2 away from 3 but 0.8 away from 2, so 3 is chosen. Below, -4 falls to the lowest
    // choice, and NaN gives the default.
    EXPECT_FLOAT_EQ(GameSettings::render_scale(), 3.f);
    store().set_float(keys::RenderScale, -4.f);
    EXPECT_FLOAT_EQ(GameSettings::render_scale(), 1.f);
    store().set_float(keys::RenderScale, std::nanf(""));
    EXPECT_FLOAT_EQ(GameSettings::render_scale(), 1.5f);
}

TEST_F(PromptTest, TheControlsSizeAndOpacityCycleAndAreStored) {
    auto& o = engine.create_object("Settings");
    auto* settings = o.add_component<GameSettings>();
    settings->ControlsSizeLabel = engine.create_object("Size").add_component<Text>();
    settings->ControlsOpacityLabel = engine.create_object("Opacity").add_component<Text>();
    frames(1);
    EXPECT_EQ(settings->ControlsSizeLabel->text(), "SIZE 100%");
    EXPECT_EQ(settings->ControlsOpacityLabel->text(), "OPACITY 50%");
    // From 100% the sizes rise to 130%, wrap to the smallest, 80%, and come back to 100% on the
    // fifth press.
    for (const char* expected : {"SIZE 115%", "SIZE 130%", "SIZE 80%", "SIZE 90%", "SIZE 100%"}) {
        settings->CycleControlsSize();
        EXPECT_EQ(settings->ControlsSizeLabel->text(), expected);
    }
    settings->CycleControlsSize();
    // The store holds a factor, not the label's percentage: "SIZE 115%" is kept as 1.15.
    EXPECT_FLOAT_EQ(store().get_float(kControlsSizeKey), 1.15f);
    // Opacity wraps too, from 100% to its lowest choice, 25%, never to fully invisible controls.
    for (const char* expected : {"OPACITY 75%", "OPACITY 100%", "OPACITY 25%", "OPACITY 50%"}) {
        settings->CycleControlsOpacity();
        EXPECT_EQ(settings->ControlsOpacityLabel->text(), expected);
    }
    // Stored values out of range read as the nearest allowed one, NaN as the default.
    store().set_float(kControlsSizeKey, 9.f);
    EXPECT_FLOAT_EQ(ControlsLook::stored_size(), ControlsLook::kMaxSize);
    store().set_float(kControlsOpacityKey, -1.f);
    EXPECT_FLOAT_EQ(ControlsLook::stored_opacity(), ControlsLook::kMinOpacity);
    store().set_float(kControlsSizeKey, std::nanf(""));
    EXPECT_FLOAT_EQ(ControlsLook::stored_size(), 1.f);
}

}  // namespace
