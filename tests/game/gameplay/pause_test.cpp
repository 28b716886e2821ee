// Pause and resume, the sound switch, and the panels.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/log.h"
#include "gameplay_fixture.h"

using namespace vt;
using namespace vt::game;
using vt::game::test::GameplayTest;

TEST_F(GameplayTest, PauseShowsItsPanelAtOnceAndFreezesTheWorldHalfASecondLater) {
    play(2);
    gm()->Pause();
    EXPECT_EQ(panels(), "0");
    EXPECT_FALSE(cross_hair_shown());
    EXPECT_TRUE(audio::paused());
    seconds(0.45);
    EXPECT_EQ(engine.time().time_scale(), 1.f);
    seconds(0.1);
    EXPECT_EQ(engine.time().time_scale(), 0.f);
    const float frozen_at = engine.time().time();
    seconds(2);
    EXPECT_EQ(engine.time().time(), frozen_at);

    gm()->Resume();
    EXPECT_EQ(engine.time().time_scale(), 1.f);
    EXPECT_EQ(panels(), "");
    EXPECT_TRUE(cross_hair_shown());
}

TEST_F(GameplayTest, ResumingWithinHalfASecondOfThePauseLeavesTheGameRunning) {
    play(2);
    gm()->Pause();
    gm()->Pause();  // a second press schedules a second freeze; one resume cancels both
    seconds(0.2);
    gm()->Resume();
    seconds(1);
    EXPECT_EQ(engine.time().time_scale(), 1.f);
    EXPECT_EQ(panels(), "");
}

TEST_F(GameplayTest, TheSoundSwitchHoldsAtCreationOnTheFirstFrameAndThroughPauseAndResume) {
    // Creation and the first frame read "Audio" with "On" for a missing key; resume reads it with
    // an empty default, so a missing key leaves the sound off after a resume.
    struct Case {
        std::optional<const char*> stored;
        bool paused_in_play;
        bool paused_after_resume;
    } cases[] = {
        {std::nullopt, false, true}, {"On", false, false}, {"Off", true, true}, {"off", true, true}, {"", true, true},
    };
    for (const Case& c : cases) {
        store().delete_key(keys::Audio);
        if (c.stored) store().set_string(keys::Audio, *c.stored);
        engine.load_scene_now(0);
        engine.load_scene_now(2);
        EXPECT_EQ(audio::paused(), c.paused_in_play) << c.stored.value_or("absent") << " at creation";
        audio::set_paused(!c.paused_in_play);
        frames(1);
        EXPECT_EQ(audio::paused(), c.paused_in_play) << c.stored.value_or("absent") << " on the first frame";
        gm()->Pause();
        EXPECT_TRUE(audio::paused());
        seconds(1);
        gm()->Resume();
        EXPECT_EQ(audio::paused(), c.paused_after_resume) << c.stored.value_or("absent") << " after resume";
    }
}

TEST_F(GameplayTest, PanelsShowOneAtATimeAndAnIndexOutsideTheListShowsNone) {
    panel_count = 3;
    play(3);
    gm()->EnablePanel(1);
    gm()->EnablePanel(2);
    EXPECT_EQ(panels(), "2");
    LogCapture cap;
    gm()->EnablePanel(7);
    gm()->EnablePanel(-1);
    EXPECT_EQ(panels(), "");
    EXPECT_EQ(cap.lines().size(), 2u);
    // The offer's panel is missing: showing the offer keeps reporting nothing more than once.
    cap.clear();
    for (int i = 0; i < 5; ++i) gm()->ShowRewarded();
    EXPECT_EQ(cap.count("no panel 3"), 1);
    gm()->Panel_Refrences[0] = nullptr;  // an emptied slot is skipped
    gm()->DisableAllPanel();
    gm()->Pause();
    EXPECT_EQ(panels(), "");
}

TEST_F(GameplayTest, AMissionEndingWhilePausedEndsAtOnceAndItsPanelsFollowOnTime) {
    // Inside the half second before the freeze, and after it (a direct call while frozen).
    for (double paused_for : {0.2, 1.0}) {
        for (bool completed : {true, false}) {
            SCOPED_TRACE(testing::Message() << (completed ? "completion" : "failure") << " after " << paused_for << " s");
            store().delete_all();
            store().set_int(keys::CurrentLevel, 1);
            play(2);
            gm()->Pause();
            seconds(paused_for);
            completed ? gm()->GameComplete() : gm()->GameFailed();
            EXPECT_EQ(panels(), completed ? "" : "2");
            EXPECT_EQ(engine.time().time_scale(), 1.f);
            seconds(0.6);
            EXPECT_EQ(panels(), completed ? "1" : "2");
            EXPECT_FALSE(cross_hair_shown());
            EXPECT_EQ(engine.time().time_scale(), 1.f);
            seconds(2.5);
            EXPECT_TRUE(stats_panel()->active_self());
            EXPECT_EQ(store().has_key("Level2"), completed);

            // Once ended, the pause button does nothing.
            gm()->Pause();
            seconds(1);
            EXPECT_EQ(panels(), completed ? "1" : "2");
            EXPECT_EQ(engine.time().time_scale(), 1.f);
        }
    }
}
