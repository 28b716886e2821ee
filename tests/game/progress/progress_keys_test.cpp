/*
 * Checks the text keys under which progress is stored and the value ranges that go with them. The
 * key builders answer an empty string and log a line for a number they cannot use, so the tests
 * count captured log lines as well as results. The range test runs one table through
 * check_progress_value, where an empty answer means the value is accepted, then passes
 * out-of-range numbers to clamp_to_range and expects results at the edges.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/core/log.h"
#include "game/progress/progress_keys.h"
#include "game/progress/progress_ranges.h"

using namespace vt::game;

TEST(ProgressKeys, NumberedFamiliesHaveNoSeparatorAndNoLeadingZeros) {
    EXPECT_EQ(keys::numbered(keys::LevelPrefix, 3), "Level3");
    EXPECT_EQ(keys::numbered(keys::WeaponIsUnlockPrefix, 0), "WeaponIsUnlock0");
    EXPECT_EQ(keys::numbered(keys::ChallengePrefix, 10), "Challenge10");
    // Capture starts after the good calls, so the single line counted below belongs to the -1.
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
    // Zombie is the family with a different step: stored 2 gives ZombieLevel4, two further on,
    // while Campaign 3 gives Level4 and Challenge 9 gives Challenge10.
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

TEST(ProgressRanges, TheGameRefusesValuesItCannotUseAndItsWritesStayInside) {
    using vt::Store;
    // NaN compares false with every bound, so a plain "below minimum or above maximum" check would
    // let it through.
    const float nan = std::nanf("");
    struct Case {
        const char* key;
        Store::Value value;
        bool accepted;
    } cases[] = {
        {"Coins", 0, true},
        {"Coins", INT_MAX, true},
        {"Coins", -1, false},
        {"Coins", 1.5f, false},
        {"Coins", std::string("100"), false},
        {"CurrentXP", 0.f, true},
        {"CurrentXP", kMaxXp, true},
        {"CurrentXP", -0.5f, false},
        {"CurrentXP", nan, false},
        {"CurrentXP", INFINITY, false},
        {"CurrentXP", 5, false},
        {"CurrentLevel", kMaxMissionValue, true},
        {"CurrentLevel", kMaxMissionValue + 1, false},
        {"CurrentZombieLevel", -1, false},
        {"CurrentSelectedGun", 6, true},
        {"CurrentSelectedGun", 7, false},
        {"Mode", 7, true},  // the readers have a case for other modes
        {"Quality", -3, true},
        {"Audio", std::string("\xff\xfe"), true},
        {"Audio", 1, false},
        {"Level4", 12, true},  // presence only
    };
    // The held type matters as well as the number: Coins refuses 1.5f, and CurrentXP refuses the
    // int 5 although 5 as a float would be an ordinary amount.
    for (const Case& c : cases)
        EXPECT_EQ(check_progress_value(c.key, c.value).empty(), c.accepted) << c.key << " " << c.value.index();

    // The sum is made in 64 bits, since INT_MAX + 5 would overflow an int before the clamp saw it.
    EXPECT_EQ(clamp_to_range("Coins", std::int64_t{INT_MAX} + 5), INT_MAX);
    EXPECT_EQ(clamp_to_range("Coins", std::int64_t{-7}), 0);
    EXPECT_EQ(clamp_to_range("CurrentLevel", std::int64_t{INT_MAX}), kMaxMissionValue);
    EXPECT_EQ(clamp_to_range("CurrentXP", INFINITY), kMaxXp);
    EXPECT_EQ(clamp_to_range("CurrentXP", nan), 0.f);
    // A key without a range of its own is still held to what an int can store, so 2^40 comes back
    // as INT_MAX.
    EXPECT_EQ(clamp_to_range("Unknown", std::int64_t{1} << 40), INT_MAX);
}
