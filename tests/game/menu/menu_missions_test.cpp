// The mission half of the menu: locks from the stored unlock keys, briefings, launches into the
// right map with the right weather, and the restart of campaign level 5.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/tween/text_typewriter.h"
#include "menu_fixture.h"

using namespace vt;
using namespace vt::game;
using vt::game::test::MenuTest;

namespace {

// Stores the key of one mission in a family, the family given by its prefix. The locks test calls
// this before open_menu, so the keys are in the store when the menu scene starts and sets its
// buttons.
void unlock(std::string_view prefix, int n) { store().set_string(keys::numbered(prefix, n), ""); }

}  // namespace

// Each family gets a different pattern of keys, including the first and last entry of a list, so a
// lock set one place off or taken from another family's prefix shows up as a changed string.
TEST_F(MenuTest, LocksShowExactlyForTheStoredUnlockKeysOfEachFamily) {
    unlock(keys::LevelPrefix, 2);
    unlock(keys::LevelPrefix, 3);  // an empty value unlocks as well
    unlock(keys::ChallengePrefix, 1);
    unlock(keys::ChallengePrefix, 9);
    unlock(keys::StillLevelPrefix, 8);
    unlock(keys::ZombieLevelPrefix, 2);
    open_menu();

    // Folds a button list into one character per button, in list order. The lists start at the
    // second mission of a family (challenges at 1), so for levels, still and zombie missions
    // position i stands for mission i + 2: still mission 8 is the seventh character.
    auto states = [&](const std::vector<Ref<Button>>& buttons) {
        std::string out;
        for (const Ref<Button>& b : buttons) out += b->interactable ? 'o' : '-';
        return out;
    };
    EXPECT_EQ(states(menu()->Levels), "oo---");  // levels 2..6
    EXPECT_EQ(states(menu()->StillLevels), "------o");  // still missions 2..8
    EXPECT_EQ(states(menu()->ZombieLevels), "o--------");  // zombie missions 2..10
    EXPECT_EQ(states(menu()->Challenges), "o-------o");  // challenges 1..9
    EXPECT_FALSE(shown("Level Lock 2"));
    EXPECT_FALSE(shown("Level Lock 3"));
    EXPECT_TRUE(shown("Level Lock 4"));
    EXPECT_TRUE(shown("Still Lock 7"));
    EXPECT_FALSE(shown("Still Lock 8"));
    EXPECT_FALSE(shown("Zombie Lock 2"));
    EXPECT_TRUE(shown("Zombie Lock 3"));
    // An open challenge shows these three children and hides its Lock; a locked one does the
    // reverse. The other families have just one marker to check.
    for (const char* part : {"Highlight", "Detail", "Event Name"}) {
        EXPECT_TRUE(shown(std::string("Challenge 1/") + part)) << part;
        EXPECT_FALSE(shown(std::string("Challenge 2/") + part)) << part;
    }
    EXPECT_FALSE(shown("Challenge 1/Lock"));
    EXPECT_TRUE(shown("Challenge 2/Lock"));
    EXPECT_TRUE(shown("Challenge 0/Highlight"));  // challenge 0 is not in the list: always open
}

// The rewards follow from reward_table. Level 3 reads entry 2: 500 + 200 = 700 coins and 10 * 3 +
// 0.5 = 30.5 XP. Challenge 4 reads entry 10, zombie mission 4 entry 19 and still mission 8 entry
// 33, the last of the 34; these pay 1000 plus the entry number and no XP.
TEST_F(MenuTest, BriefingsShowTheRewardTheObjectiveAndTheSelectedGun) {
    struct Case {
        const char* button;
        const char* reward;  // entry L - 1, c + 6, m + 15, s + 25 of the table
        const char* xp;
        const char* objective;
        const char* start;
    } cases[] = {
        {"Panel 2/3", "700", "30.5", "Campaign objective 3", "Start Level"},
        {"Challenge 4", "1010", "0", "Challenge objective 4", "Start Challenge"},
        {"Panel 12/4", "1019", "0", "Zombie objective 4", "Start Zombie"},
        {"Panel 11/8", "1033", "0", "Still objective 8", "Start Still"},
    };
    // The gun number counts from 0, so 2 picks the third of the fixture's gun_names.
    store().set_int(keys::CurrentSelectedGun, 2);
    unlock_all();
    open_menu();
    for (const Case& c : cases) {
        press(c.button);
        EXPECT_EQ(panels(), "3") << c.button;
        EXPECT_EQ(text("Reward"), c.reward) << c.button;
        EXPECT_EQ(text("XP"), c.xp) << c.button;
        EXPECT_EQ(text("Gun Name"), "Shotgun") << c.button;
        EXPECT_EQ(get<Image>("Gun Picture")->sprite, assets().sprite("gun Shotgun")) << c.button;
        // Typed out letter by letter.
        frames(2);
        // Two frames are 0.1 s, too short for the whole objective. What is visible by then must be
        // a true beginning of it, while text() already returns the full string.
        const std::string typed(get<Text>("Objective")->shown_text());
        EXPECT_LT(typed.size(), std::string(c.objective).size()) << c.button;
        EXPECT_EQ(std::string(c.objective).substr(0, typed.size()), typed) << c.button;
        EXPECT_EQ(text("Objective"), c.objective) << c.button;  // laid out whole from the start
        seconds(2);
        EXPECT_EQ(get<Text>("Objective")->shown_text(), c.objective) << c.button;
        // The four start buttons share the briefing panel, so each pick must also hide the one
        // left by the pick before.
        for (const char* start : {"Start Level", "Start Challenge", "Start Still", "Start Zombie"})
            EXPECT_EQ(shown(start), std::string(start) == c.start) << c.button << ": " << start;
    }
    // These labels sit on the challenge panel. They still hold the values of Challenge 4, which
    // the zombie and still briefings after it must not overwrite.
    EXPECT_EQ(text("Challenge Reward"), "1010");
    EXPECT_EQ(text("Challenge XP"), "0");
}

// The order matters: the campaign pick comes first, while no other pick has written Mode yet, so
// has_key can prove that it stores nothing. Zombie missions are stored counting from 0 (button 4
// gives 3), still missions by the button's own number (5 gives 5).
TEST_F(MenuTest, PicksWriteTheirKeysAtBriefingTimeExceptTheCampaign) {
    unlock_all();
    open_menu();
    press("Panel 2/2");
    EXPECT_FALSE(store().has_key(keys::CurrentLevel));
    EXPECT_FALSE(store().has_key(keys::Mode));
    press("Challenge 7");
    EXPECT_EQ(store().get_int(keys::CurrentChallenge, -1), 7);
    press("Panel 12/4");
    EXPECT_EQ(store().get_int(keys::CurrentZombieLevel, -1), 3);
    EXPECT_EQ(store().get_int(keys::CurrentWeather, -1), 2);
    EXPECT_EQ(store().get_int(keys::Mode, -1), 3);
    press("Panel 11/5");
    EXPECT_EQ(store().get_int(keys::CurrentStillLevel, -1), 5);
    EXPECT_EQ(store().get_int(keys::Mode, -1), 2);
    menu()->StillMissionMode();
    EXPECT_EQ(store().get_int(keys::Mode, -1), 2);
    menu()->SetMode(1);
    EXPECT_EQ(store().get_int(keys::Mode, -1), 1);
    LogCapture log;
    // Mode 4 is refused and the stored 1 stays; the zombie mode, 3, is the highest one used here.
    menu()->SetMode(4);
    EXPECT_EQ(store().get_int(keys::Mode, -1), 1);
}

// Runs each mission from button to map: the pick, the start operation sent by name, the wait, then
// the scene and the stored keys. The store lives through all cases, so the keys are seeded anew
// for each.
TEST_F(MenuTest, EachLaunchWritesItsKeysAndLoadsItsMapAfterTheDelay) {
    struct Case {
        const char* button;  // the mission's button
        const char* start;   // the start operation
        int scene;
        int weather;  // -1: left as it was (9)
        const char* key;
        int value;
        int mode;
    } cases[] = {
        {"Panel 2/1", "SelectLevel", 2, 1, "CurrentLevel", 1, 0},
        {"Panel 2/2", "SelectLevel", 3, 0, "CurrentLevel", 2, 0},
        {"Panel 2/3", "SelectLevel", 4, 1, "CurrentLevel", 3, 0},
        {"Panel 2/5", "SelectLevel", 4, 1, "CurrentLevel", 5, 0},
        {"Panel 2/6", "SelectLevel", 3, 0, "CurrentLevel", 6, 0},
        {"Challenge 0", "StartChallenge", 2, 0, "CurrentChallenge", 0, 1},
        {"Challenge 1", "StartChallenge", 3, 1, "CurrentChallenge", 1, 1},
        {"Challenge 2", "StartChallenge", 4, 1, "CurrentChallenge", 2, 1},
        {"Challenge 3", "StartChallenge", 3, 0, "CurrentChallenge", 3, 1},
        {"Challenge 5", "StartChallenge", 4, 0, "CurrentChallenge", 5, 1},
        {"Challenge 6", "StartChallenge", 4, 1, "CurrentChallenge", 6, 1},
        {"Challenge 7", "StartChallenge", 2, 1, "CurrentChallenge", 7, 1},
        {"Challenge 8", "StartChallenge", 3, 0, "CurrentChallenge", 8, 1},
        {"Challenge 9", "StartChallenge", 2, 0, "CurrentChallenge", 9, 1},
        {"Panel 12/1", "ZombieStart", 2, 2, "CurrentZombieLevel", 0, 3},
        {"Panel 12/4", "ZombieStart", 2, 2, "CurrentZombieLevel", 3, 3},
        {"Panel 12/5", "ZombieStart", 3, 2, "CurrentZombieLevel", 4, 3},
        {"Panel 12/9", "ZombieStart", 4, 2, "CurrentZombieLevel", 8, 3},
        {"Panel 11/1", "StartStillMissions", 6, -1, "CurrentStillLevel", 1, 2},
        {"Panel 11/8", "StartStillMissions", 5, -1, "CurrentStillLevel", 8, 2},
    };
    unlock_all();
    for (const Case& c : cases) {
        open_menu();
        // Seeded before the press, because a zombie pick writes its weather at the briefing and a
        // later seed would wipe it out. No launch in the table writes 9, so finding it afterwards
        // means the weather was left alone.
        store().set_int(keys::CurrentWeather, 9);
        store().set_int(keys::Mode, c.mode);  // the mode entry's SetMode (campaign: written at launch)
        press(c.button);
        menu()->game_object().send_message(c.start);
        // With dt at 0.05 this is 15 frames, just short of the launch's 0.8 s; the two frames
        // below bring it to 0.85 s. The menu must still be active at the first check and the map
        // at the second.
        seconds(0.75);
        EXPECT_EQ(engine.active_scene_index(), 1) << c.button;
        seconds(0.1);
        EXPECT_EQ(engine.active_scene_index(), c.scene) << c.button;
        EXPECT_EQ(store().get_int(keys::CurrentWeather, -1), c.weather < 0 ? 9 : c.weather) << c.button;
        EXPECT_EQ(store().get_int(c.key, -1), c.value) << c.button;
        EXPECT_EQ(store().get_int(keys::Mode, -1), c.mode) << c.button;
        EXPECT_EQ(store().get_string(keys::Tutorial), "Done") << c.button;
    }
}

// Sets the selected number and calls the late half of the launch directly, since the menu has no
// buttons for such numbers; this also skips the delay, so one frame is enough. The second case
// takes the last number before each limit, which leads to a different map.
TEST_F(MenuTest, MissionNumbersOutsideTheListsOfTheMenuStillFindAMap) {
    // Zombie missions above 10 go to map 4; still missions above 15 to map 5.
    struct Case {
        int zombie;
        int still;
        int zombie_scene;
        int still_scene;
    } cases[] = {{11, 16, 4, 5}, {10, 15, 2, 6}};
    for (const Case& c : cases) {
        open_menu();
        menu()->CurrentSelectedZombieMission = c.zombie;
        menu()->LateZombieStart();
        frames(1);
        EXPECT_EQ(engine.active_scene_index(), c.zombie_scene);
        open_menu();
        menu()->CurrentSelectedStillMission = c.still;
        menu()->LateStartStillMissions();
        frames(1);
        EXPECT_EQ(engine.active_scene_index(), c.still_scene);
    }
}

// Stored weather 2 is what a zombie pick writes; a still launch turns it into 1, while 0 and 1
// pass through unchanged.
TEST_F(MenuTest, AStillMissionKeepsTheLastWeatherButAZombieNights) {
    // Snow and forest carry over from the last launch; the zombie night's fog does not.
    struct Case {
        int stored, launched;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}};
    for (const Case& c : cases) {
        open_menu();
        store().set_int(keys::CurrentWeather, c.stored);
        menu()->CurrentSelectedStillMission = 1;
        menu()->LateStartStillMissions();
        frames(1);
        EXPECT_EQ(store().get_int(keys::CurrentWeather), c.launched) << "stored " << c.stored;
    }
}

// The click handler sends just the operation, without a number, so the mission comes from the
// button's name and renaming the button is enough to test bad input: words, numbers below 1,
// trailing letters and no name.
TEST_F(MenuTest, ButtonsThatNameNoMissionOpenNoBriefing) {
    open_menu();
    menu()->EnablePanel(2);
    // Held by pointer because the path "Panel 2/1" stops matching after the first rename; for the
    // same reason the fixture's press(), which looks up by path, is not used in the loop.
    GameObject* button = object("Panel 2/1");
    LogCapture log;
    for (const char* name : {"four", "0", "-3", "4x", ""}) {
        button->set_name(name);
        button->get_component<Button>()->press();
        EXPECT_EQ(panels(), "2") << '"' << name << '"';
    }
    // Challenges run from 0 to 9, so these are the first numbers past either end. Neither may open
    // the briefing or store a key.
    menu()->SaveChallengeMode(10);
    menu()->SaveChallengeMode(-1);
    EXPECT_EQ(panels(), "2");
    EXPECT_FALSE(store().has_key(keys::CurrentChallenge));
    // A start without a pick launches nothing.
    menu()->LateSelectLevel();
    frames(1);
    EXPECT_EQ(engine.active_scene_index(), 1);
}

// The briefing must still open when its data runs short, with each missing part handled by itself:
// the reward is filled in although the objective and the gun are not found.
TEST_F(MenuTest, MissingBriefingPartsAreLeftEmptyWithALogLine) {
    store().set_int(keys::CurrentSelectedGun, 9);  // no such gun
    unlock_all();
    open_menu();
    // Done after open_menu, since loading the menu scene fills the list. Entries 0 and 1 remain,
    // and level 5 asks for entry 4.
    menu()->Objectives.resize(2);
    LogCapture log;
    press("Panel 2/5");  // reward entry 4 exists, objective 5 does not
    seconds(1);
    EXPECT_EQ(panels(), "3");
    EXPECT_EQ(text("Reward"), "900");
    EXPECT_EQ(text("Objective"), "");
    EXPECT_TRUE(log.contains("Objectives has no entry 4"));
    EXPECT_TRUE(log.contains("no gun name 9"));
    // Now reward entry 4 is gone as well. The second press must clear the 900 shown by the first
    // instead of leaving it on the panel.
    menu()->RewardData->RewardsList.resize(3);
    press("Panel 2/5");
    EXPECT_EQ(text("Reward"), "");
    EXPECT_EQ(text("XP"), "");
}

// Loads the two scenes by hand instead of through open_menu, because the flag has to be set
// between them: scene 0 creates the flags object, which survives into the menu. The menu takes the
// flag back and opens the briefing of level 5 during the load, before a frame has run.
TEST_F(MenuTest, ARestartOfCampaignLevelFiveComesBackThroughTheMenuAndRelaunches) {
    engine.load_scene_now(0);
    flags()->Fix = true;
    engine.load_scene_now(1);
    EXPECT_FALSE(flags()->Fix);
    EXPECT_EQ(panels(), "3");
    EXPECT_EQ(menu()->CurrentSelectedLevel, 5);
    EXPECT_EQ(text("Reward"), "900");
    EXPECT_FALSE(store().has_key(keys::Coins));  // the rest of the start-up is skipped
    // 16 frames make 0.8 s, still short of the 0.85 s the two waits add up to; four more reach 1.0
    // s, and map 4 is the one level 5 also gets from its button.
    seconds(0.8);  // 0.05 s to the start button, then the launch's 0.8 s
    EXPECT_EQ(engine.active_scene_index(), 1);
    seconds(0.2);
    EXPECT_EQ(engine.active_scene_index(), 4);
    EXPECT_EQ(store().get_int(keys::CurrentLevel, -1), 5);
}
