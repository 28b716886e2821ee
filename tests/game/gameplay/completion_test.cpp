// Completion and failure: rewards and unlocks paid once, the end panels and the results panel on
// their delays, and the two end states shutting each other out.
#include <gtest/gtest.h>

#include <cmath>

#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/ui_group.h"
#include "gameplay_fixture.h"

using namespace vt;
using namespace vt::game;
using vt::game::test::GameplayTest;
using vt::game::test::kRewardTable;

namespace {

// Gathers key names only, not values, so a test can compare the store's whole key set and catch a
// stray write that checks on single keys would miss.
std::set<std::string> stored_keys() {
    std::set<std::string> out;
    for (const auto& e : store().entries()) out.insert(e.key);
    return out;
}

}  // namespace

TEST_F(GameplayTest, AFirstCompletionUnlocksTheNextMissionAndPaysAndARepeatPaysNothing) {
    struct Case {
        Mode mode;
        std::string_view selection_key;
        int selection;
        int map;
        const char* unlock;
        int coins;
        float xp;
    } cases[] = {
        {Mode::Campaign, keys::CurrentLevel, 1, 2, "Level2", 500, 100.f},
        {Mode::Campaign, keys::CurrentLevel, 3, 4, "Level4", 1000, 200.5f},
        {Mode::Campaign, keys::CurrentLevel, 6, 3, "Level7", 2000, 400.f},
        {Mode::Challenge, keys::CurrentChallenge, 0, 2, "Challenge1", 1000, 0.f},
        {Mode::Challenge, keys::CurrentChallenge, 9, 2, "Challenge10", 1000, 0.f},
        {Mode::Still, keys::CurrentStillLevel, 1, 6, "StillLevel2", 1000, 0.f},
        {Mode::Zombie, keys::CurrentZombieLevel, 0, 2, "ZombieLevel2", 1000, 0.f},
        {Mode::Zombie, keys::CurrentZombieLevel, 2, 4, "ZombieLevel4", 1000, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlock);
        // Without this, keys left by the previous case would enter the snapshot below.
        store().delete_all();
        store().set_int(keys::Mode, static_cast<int>(c.mode));
        store().set_int(c.selection_key, c.selection);
        // Starting balances other than zero show that the reward is added, not written over them.
        // They also put both balance keys in the snapshot, so the unlock is the one key that may
        // be new afterwards.
        store().set_int(keys::Coins, 50);
        store().set_float(keys::CurrentXP, 2.5f);
        const std::set<std::string> before = stored_keys();

        // The second round finds the unlock key already stored and must leave the balances as they
        // were: the first case reads 550 coins after both rounds, where a repeated payment would
        // give 1050.
        for (int round = 0; round < 2; ++round) {
            play(c.map);
            gm()->GameComplete();
            EXPECT_EQ(store().get_string(c.unlock), keys::Done);
            EXPECT_EQ(store().get_int(keys::Coins), 50 + c.coins);
            EXPECT_FLOAT_EQ(store().get_float(keys::CurrentXP), 2.5f + c.xp);
        }
        std::set<std::string> expected = before;
        expected.insert(c.unlock);
        EXPECT_EQ(stored_keys(), expected);
    }
}

// The two keys expected afterwards are the ones the test stores itself, so the completion adds no
// unlock and no balance, yet the mission still counts as completed.
TEST_F(GameplayTest, ModesOutsideTheFourWriteNothing) {
    store().set_int(keys::Mode, 4);
    store().set_int(keys::CurrentLevel, 1);
    play(2);
    gm()->GameComplete();
    EXPECT_EQ(stored_keys(), (std::set<std::string>{"CurrentLevel", "Mode"}));
    EXPECT_TRUE(gm()->IsCompleted);
}

TEST_F(GameplayTest, CampaignLevelFourWritesTheChallengeFlagOnEveryCompletion) {
    store().set_int(keys::CurrentLevel, 4);
    for (int round = 0; round < 3; ++round) {
        play(4);
        gm()->GameComplete();
        EXPECT_EQ(store().get_string(keys::ChallegeUnlock), keys::Done) << round;
        // Removing the flag makes the next round prove that it is written again. Level5 is left in
        // place, so the later rounds are repeats for the reward.
        store().delete_key(keys::ChallegeUnlock);
    }
    // Entry 3 of the table paid once; three payments would give 3750.
    EXPECT_EQ(store().get_int(keys::Coins), 1250);
    EXPECT_TRUE(store().has_key("Level5"));
}

// The reward index is the level minus one: level 0 looks for entry -1 and level 9 for entry 8,
// both outside the six entries. The third case has a valid level but no table in the scene.
TEST_F(GameplayTest, WithoutARewardEntryTheUnlockIsStillWrittenAndNothingIsPaid) {
    struct Case {
        int stored_level;  // read when the manager is created and again on completion
        bool table;
        const char* unlock;
        const char* log;
    } cases[] = {
        {0, true, "Level1", "no entry -1"},
        {9, true, "Level10", "no entry 8"},
        {2, false, "Level3", "no reward table"},
    };
    for (const Case& c : cases) {
        store().delete_all();
        store().set_int(keys::CurrentLevel, c.stored_level);
        // The map is built from this flag inside play, so it has to be set first.
        with_rewards = c.table;
        play(2);
        // Capturing starts after the scenes have loaded, so their log lines do not count towards
        // the single line expected.
        LogCapture cap;
        gm()->GameComplete();
        EXPECT_TRUE(store().has_key(c.unlock)) << c.unlock;
        EXPECT_FALSE(store().has_key(keys::Coins)) << c.unlock;
        EXPECT_FALSE(store().has_key(keys::CurrentXP)) << c.unlock;
        EXPECT_EQ(cap.lines().size(), 1u) << c.unlock;
        EXPECT_TRUE(cap.contains(c.log)) << c.unlock;
    }
}

TEST_F(GameplayTest, TheRewardComesFromTheLevelReadAtCreationAndTheUnlockFromTheStoredOne) {
    store().set_int(keys::CurrentLevel, 3);
    play(4);
    // Changed after play has created the manager. The reward stays that of level 3, entry 2 with
    // 1000 coins, while the unlock follows level 5 to Level6.
    store().set_int(keys::CurrentLevel, 5);
    gm()->GameComplete();
    EXPECT_TRUE(store().has_key("Level6"));
    EXPECT_FALSE(store().has_key("Level4"));
    EXPECT_EQ(store().get_int(keys::Coins), kRewardTable[2].BonusReward);
}

TEST_F(GameplayTest, BalancesNearTheTopOfTheRangeStayThere) {
    store().set_int(keys::Mode, static_cast<int>(Mode::Challenge));
    store().set_int(keys::Coins, 2147483000);
    play(2);
    gm()->GameComplete();
    // 2147483000 plus the flat 1000 would be 2147484000, which is 353 past the largest 32-bit
    // integer, so the balance stops at that limit.
    EXPECT_EQ(store().get_int(keys::Coins), 2147483647);
}

// An unusable balance counts as zero before the reward: -40 coins end at 500, not 460, and 3e38
// experience ends at 100. A stored kMaxXp is usable, so it is kept and the reward cannot lift it
// further.
TEST_F(GameplayTest, StoredBalancesTheGameCannotUseReadAsAbsentAndTheRewardLandsOnAUsableValue) {
    // Experience near the top would become infinite, a stored NaN would stay NaN, and a balance
    // another program stored beyond 32 bits or below zero would pay onto a wrapped number.
    struct Case {
        const char* what;
        // A plain function pointer, called only after the case's new store is in place, so the
        // value lands in that store.
        void (*store_it)();
        std::int32_t coins;
        float xp;
    } cases[] = {
        {"huge experience", [] { store().set_float(keys::CurrentXP, 3e38f); }, 500, 100.f},
        {"experience NaN", [] { store().set_float(keys::CurrentXP, std::nanf("")); }, 500, 100.f},
        {"experience -inf", [] { store().set_float(keys::CurrentXP, -INFINITY); }, 500, 100.f},
        {"experience at the top", [] { store().set_float(keys::CurrentXP, kMaxXp); }, 500, kMaxXp},
        {"negative coins", [] { store().set_int(keys::Coins, -40); }, 500, 100.f},
        {"coins as text", [] { store().set_string(keys::Coins, "lots"); }, 500, 100.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_store(Store::open_in_memory());  // each case's line comes anew
        // SetUp guarded only the store it opened, so each replacement needs the call again before
        // play reads from it.
        guard_progress_reads(store());
        store().set_int(keys::CurrentLevel, 1);
        c.store_it();
        play(2);
        LogCapture cap;
        gm()->GameComplete();
        EXPECT_EQ(store().get_int(keys::Coins), c.coins);
        // Compared exactly; a NaN left in the store would fail here, since NaN equals nothing.
        EXPECT_EQ(store().get_float(keys::CurrentXP), c.xp);
        EXPECT_LE(cap.lines().size(), 1u);
    }
}

TEST_F(GameplayTest, CompletionShowsItsPanelAfterHalfASecondAndTheResultsAfterThree) {
    store().set_int(keys::CurrentLevel, 1);
    play(2);
    gm()->GameComplete();
    EXPECT_TRUE(gm()->GameDone);
    EXPECT_TRUE(gm()->IsCompleted);
    EXPECT_FALSE(cross_hair_shown());
    EXPECT_TRUE(audio::paused());
    // At 0.05 s a frame this is nine frames, one short of the half second; the next step ends at
    // 0.55 s, just past it.
    seconds(0.45);
    EXPECT_EQ(panels(), "");
    seconds(0.1);
    EXPECT_EQ(panels(), "1");
    seconds(2.35);  // 2.9 s
    EXPECT_FALSE(stats_panel()->active_self());
    // Reaches 3.05 s, the first check beyond the three-second delay.
    seconds(0.15);
    EXPECT_TRUE(stats_panel()->active_self());
    EXPECT_FALSE(stats_sound()->mute);
    EXPECT_EQ(panels(), "1");
}

// The ten calls take half a second, and the delay must run from the first. If each call restarted
// it, the results would come about 3.4 s in and the last check, at 3.0 s, would fail.
TEST_F(GameplayTest, FailureShowsItsPanelAtOnceMutesTheResultsAndShowsThemAfter295Seconds) {
    play(3);
    // The weapon reports an empty reserve on every frame.
    for (int i = 0; i < 10; ++i) {
        gm()->GameFailed();
        frames(1);
    }
    EXPECT_TRUE(gm()->GameDone);
    EXPECT_FALSE(gm()->IsCompleted);
    EXPECT_EQ(panels(), "2");
    EXPECT_FALSE(cross_hair_shown());
    EXPECT_TRUE(audio::paused());
    EXPECT_TRUE(stats_sound()->mute);
    seconds(2.4);  // 2.9 s after the first call
    EXPECT_FALSE(stats_panel()->active_self());
    seconds(0.1);
    EXPECT_TRUE(stats_panel()->active_self());
}

// The results come alone: the end panel under them is no longer drawn and lets taps through, but
// stays active, so the end rules still see it (a late failure after a completion changes nothing).
TEST_F(GameplayTest, TheResultsShowAloneOverTheEndPanelTheRulesStillSee) {
    struct Case {
        const char* what;
        bool complete;
        int panel;
        // Seconds from the end call to a moment just after the results are due: past 3 s for a
        // completion and past 2.95 s for a failure.
        double to_results;
    };
    for (const Case& c : {Case{"completion", true, 1, 3.1}, Case{"failure", false, 2, 3.0}}) {
        SCOPED_TRACE(c.what);
        store().set_int(keys::CurrentLevel, 1);
        play(2);
        c.complete ? gm()->GameComplete() : gm()->GameFailed();
        // Long enough for the completion panel's half-second delay, and well before the results.
        seconds(0.6);
        GameObject* end = gm()->Panel_Refrences[static_cast<std::size_t>(c.panel)].get();
        EXPECT_EQ(group_state_of(end->transform()).alpha, 1.f) << "the end panel shows before the results";
        seconds(c.to_results - 0.6);
        ASSERT_TRUE(stats_panel()->active_self());
        const GroupState under = group_state_of(end->transform());
        EXPECT_EQ(under.alpha, 0.f);
        EXPECT_FALSE(under.blocks_raycasts);
        EXPECT_FALSE(under.interactable);
        EXPECT_EQ(panels(), std::to_string(c.panel));
        EXPECT_EQ(group_state_of(stats_panel()->transform()).alpha, 1.f);
        // Calls the opposite end. It must be refused because the first end's panel is still
        // active, so neither the panel nor IsCompleted may change.
        c.complete ? gm()->GameFailed() : gm()->GameComplete();
        EXPECT_EQ(panels(), std::to_string(c.panel));
        EXPECT_EQ(gm()->IsCompleted, c.complete);
    }
}

TEST_F(GameplayTest, AFailureWhileTheCompletionPanelShowsChangesNothing) {
    store().set_int(keys::CurrentLevel, 1);
    play(2);
    gm()->GameComplete();
    seconds(0.6);
    ASSERT_EQ(panels(), "1");
    gm()->GameFailed();
    EXPECT_EQ(panels(), "1");
    // A failure that takes effect mutes this sound, so an unmuted source shows that the refused
    // one did not run in part.
    EXPECT_FALSE(stats_sound()->mute);
}

// At 0.2 s no completion panel is active yet, so the failure goes through and shows panel 2. The
// pending completion panel still arrives at 0.5 s and takes its place. The unlock was written by
// the completion call itself, so the failure does not undo it.
TEST_F(GameplayTest, AFailureInTheFirstHalfSecondAfterCompletionIsReplacedByTheCompletionPanel) {
    store().set_int(keys::CurrentLevel, 1);
    play(2);
    gm()->GameComplete();
    seconds(0.2);
    gm()->GameFailed();
    EXPECT_EQ(panels(), "2");
    seconds(0.35);
    EXPECT_EQ(panels(), "1");
    EXPECT_EQ(store().get_string("Level2"), keys::Done);
}

TEST_F(GameplayTest, ACompletionWhileTheFailurePanelShowsIsIgnored) {
    store().set_int(keys::CurrentLevel, 1);
    play(2);
    gm()->GameFailed();
    gm()->GameComplete();
    // Waits beyond the half-second delay, so a completion wrongly accepted would have shown its
    // panel by now.
    seconds(1);
    EXPECT_EQ(panels(), "2");
    EXPECT_FALSE(gm()->IsCompleted);
    EXPECT_FALSE(store().has_key("Level2"));
}

TEST_F(GameplayTest, ACompletionPanelMissingFromTheSceneIsReportedOnceAndFailuresStillRun) {
    // Only panel 0 is built, which leaves both the completion panel, index 1, and the failure
    // panel, index 2, missing.
    panel_count = 1;
    play(2);
    LogCapture cap;
    for (int i = 0; i < 5; ++i) gm()->GameFailed();
    EXPECT_TRUE(gm()->GameDone);
    EXPECT_EQ(cap.count("no panel 1"), 1);
    EXPECT_EQ(cap.count("no panel 2"), 1);
    // Five calls leave two lines in all, one for each missing index, so repeated failures do not
    // flood the log.
    EXPECT_EQ(cap.lines().size(), 2u);
}
