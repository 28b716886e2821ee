#include <gtest/gtest.h>

#include <climits>

#include "engine/core/log.h"
#include "game/progress/progress_keys.h"

using namespace vt::game;

TEST(ProgressKeys, NumberedFamiliesHaveNoSeparatorAndNoLeadingZeros) {
    EXPECT_EQ(keys::numbered(keys::LevelPrefix, 3), "Level3");
    EXPECT_EQ(keys::numbered(keys::WeaponIsUnlockPrefix, 0), "WeaponIsUnlock0");
    EXPECT_EQ(keys::numbered(keys::ChallengePrefix, 10), "Challenge10");
    vt::LogCapture cap;
    EXPECT_EQ(keys::numbered(keys::LevelPrefix, -1), "");
    EXPECT_EQ(cap.lines().size(), 1u);
}

TEST(ProgressKeys, UnlockKeyNamesTheNextMissionOfTheFamily) {
    struct Case {
        Mode mode;
        int stored;
        const char* key;
    } cases[] = {
        {Mode::Campaign, 1, "Level2"},  {Mode::Campaign, 3, "Level4"},         {Mode::Challenge, 0, "Challenge1"},
        {Mode::Challenge, 9, "Challenge10"}, {Mode::Still, 1, "StillLevel2"}, {Mode::Zombie, 0, "ZombieLevel2"},
        {Mode::Zombie, 2, "ZombieLevel4"},
    };
    for (const Case& c : cases) EXPECT_EQ(unlock_key_after(c.mode, c.stored), c.key) << c.key;
    vt::LogCapture cap;
    EXPECT_EQ(unlock_key_after(Mode::Zombie, INT_MAX), "");  // no overflow into a negative number
    EXPECT_EQ(unlock_key_after(Mode::Campaign, -5), "");
    EXPECT_EQ(unlock_key_after(static_cast<Mode>(7), 1), "");
    EXPECT_EQ(cap.lines().size(), 3u);
}

TEST(ProgressKeys, OnlyTheExactWordOnMeansSoundOn) {
    EXPECT_TRUE(audio_is_on("On"));
    for (const char* v : {"Off", "off", "on", "", "ON", "On "}) EXPECT_FALSE(audio_is_on(v)) << v;
}
