// The ways out of a mission: restart, home, next and load by index.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "gameplay_fixture.h"

using namespace vt;
using namespace vt::game;
using vt::game::test::GameplayTest;

// Leaves a played mission through each exit of its manager, runs a frame so the requested scene
// loads, then checks where the game landed and what was handed on. Scene 0 is the loading scene
// and 1 the menu. The hand-over travels in the stored level and in objects that the loading scene
// provides, and tests clear flags_in_loading_scene before play to go without them. Restart and
// Home still leave in that case, while Next stays put. An exit from a pause must also bring the
// time scale back to 1.
TEST_F(GameplayTest, RestartReloadsTheMapExceptCampaignLevelFiveWhichGoesThroughTheLoadingScene) {
    // The rows around the first change one condition at a time: campaign level 4, then level 5 in
    // modes 1 and 3, all reload their own map. Only mode 0 with level 5 lands in scene 0 and
    // raises Fix.
    struct Case {
        int mode;
        int level;
        int map;
        int lands_in;
        bool fix;
    } cases[] = {
        {0, 5, 4, 0, true}, {0, 4, 4, 4, false}, {1, 5, 4, 4, false}, {3, 5, 2, 2, false}, {0, 6, 3, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level);
        store().set_int(keys::Mode, c.mode);
        store().set_int(keys::CurrentLevel, c.level);
        play(c.map);
        // The flags object outlives the scenes, so a Fix raised by the first case would still be
        // up in the next ones.
        AlwaysActive::Instance()->Fix = false;
        // Kept only as an address to compare with; the manager itself goes away with its scene.
        GamePlayManager* before = gm();
        gm()->Pause();
        seconds(1);
        ASSERT_EQ(engine.time().time_scale(), 0.f);
        gm()->Restart();
        // Checked before any frame runs, so Restart itself must restore the speed and not the
        // scene load.
        EXPECT_EQ(engine.time().time_scale(), 1.f);
        frames(1);
        EXPECT_EQ(engine.active_scene_index(), c.lands_in);
        EXPECT_EQ(AlwaysActive::Instance()->Fix, c.fix);
        if (c.lands_in == c.map) {
            ASSERT_NE(gm(), nullptr);
            EXPECT_NE(gm(), before);
            EXPECT_FALSE(gm()->GameDone);
        }
    }
}

// With no object to carry Fix, the restart logs that once and still goes to the loading scene.
TEST_F(GameplayTest, RestartOfLevelFiveWithoutTheFlagsObjectStillLeavesForTheLoadingScene) {
    flags_in_loading_scene = false;
    store().set_int(keys::CurrentLevel, 5);
    play(4);
    LogCapture cap;
    gm()->Restart();
    frames(1);
    EXPECT_EQ(engine.active_scene_index(), 0);
    EXPECT_EQ(cap.count("no AlwaysActive"), 1);
}

TEST_F(GameplayTest, HomeGoesToTheMenuAndTellsItToReopenTheMissionList) {
    for (bool flags : {false, true}) {  // without a flags object first: once made, it lives on
        flags_in_loading_scene = flags;
        play(3);
        gm()->Pause();
        seconds(1);
        gm()->Home();
        EXPECT_EQ(engine.time().time_scale(), 1.f);
        frames(1);
        EXPECT_EQ(engine.active_scene_index(), 1);
        AlwaysActive* kept = AlwaysActive::Instance();
        // The menu is reached either way; only the request to reopen the list depends on the
        // object.
        EXPECT_EQ(kept != nullptr, flags);
        if (kept) {
            EXPECT_TRUE(kept->ComingFromGamePlay);
        }
    }
}

TEST_F(GameplayTest, NextRaisesTheSelectionFlagCountsTheLevelOnAndLoadsTheLoadingScene) {
    store().set_int(keys::CurrentLevel, 2);
    play(3);
    gm()->Next();
    frames(1);
    EXPECT_EQ(engine.active_scene_index(), 0);
    EXPECT_EQ(store().get_int(keys::CurrentLevel), 3);
    std::vector<LoadLevelSelection*> markers;
    // The loading scene has just been entered again and may hold a marker of its own, so the count
    // is only a lower bound.
    engine.find_objects_of_type(markers, true);
    ASSERT_GE(markers.size(), 1u);
    EXPECT_TRUE(markers.front()->loadLevel);
}

// The missing marker must stop Next before it touches the store: the level stays 2, the scene
// stays 3, and one line is logged.
TEST_F(GameplayTest, NextWithoutTheSelectionMarkerDoesNothing) {
    flags_in_loading_scene = false;
    store().set_int(keys::CurrentLevel, 2);
    play(3);
    LogCapture cap;
    gm()->Next();
    frames(1);
    EXPECT_EQ(engine.active_scene_index(), 3);
    EXPECT_EQ(store().get_int(keys::CurrentLevel), 2);
    EXPECT_EQ(cap.lines().size(), 1u);
}

// Valid indices run from 0 to 6, so 7 and -1 sit just outside either end. Each refusal logs one
// line and leaves the scene as it was.
TEST_F(GameplayTest, LoadSceneTakesAnIndexOfTheBuildListAndRefusesAnyOther) {
    play(2);
    LogCapture cap;
    gm()->LoadScene(7);
    gm()->LoadScene(-1);
    frames(1);
    EXPECT_EQ(engine.active_scene_index(), 2);
    EXPECT_EQ(cap.lines().size(), 2u);
    gm()->LoadScene(6);
    frames(1);
    EXPECT_EQ(engine.active_scene_index(), 6);
}

TEST_F(GameplayTest, LeavingAFrozenPauseByNextOrLoadSceneStartsTheNextSceneAtNormalSpeed) {
    // The loading scene's hand-over counts game time: a scene entered at time scale 0 never moves on.
    struct Case {
        const char* exit;
        void (*leave)(GamePlayManager&);
        int lands_in;
    } cases[] = {
        {"Next", [](GamePlayManager& m) { m.Next(); }, 0},
        {"LoadScene(0)", [](GamePlayManager& m) { m.LoadScene(0); }, 0},
        {"LoadScene(5)", [](GamePlayManager& m) { m.LoadScene(5); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exit);
        play(3);
        gm()->Pause();
        seconds(1);
        // Without a real freeze first, the later check for a scale of 1 would pass whatever the
        // exit did.
        ASSERT_EQ(engine.time().time_scale(), 0.f);
        c.leave(*gm());
        frames(1);
        EXPECT_EQ(engine.active_scene_index(), c.lands_in);
        EXPECT_EQ(engine.time().time_scale(), 1.f);
        // Reads the clock on both sides of a second to show that game time really advances in the
        // new scene.
        const float t = engine.time().time();
        seconds(1);
        EXPECT_GT(engine.time().time(), t);
    }
}
