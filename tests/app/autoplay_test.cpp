// The bot playing the built game from a fresh data folder, as `scripts/playthrough --short` does,
// and its refusals of missions that do not exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "engine/storage/temp_dir.h"
#include "run_vantage.h"

using vt::test::run_vantage;

namespace {
// A long fixed frame keeps the run short; the game plays the same at it (see scripts/playthrough).
constexpr const char* kFrame = "0.1";
}  // namespace

TEST(Autoplay, WinsCampaignLevelOneAndAZombieMissionFromAFreshDataFolder) {
    vt::test::TempDir tmp;
    const struct {
        const char* mission;
        const char* reward_key;  // written by the first completion
        const char* coins;       // the balance after it
    } cases[] = {
        {"campaign:1", "Level2", "1500\n"},
        {"zombie:1", "ZombieLevel2", "1000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mission);
        const std::string dir = (tmp.path() / c.mission).string();
        const vt::test::Run r = run_vantage({"--data-dir", dir, "--headless", "--autoplay", "--mission", c.mission, "--dt", kFrame});
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_TRUE(std::regex_match(r.out, std::regex(std::string("mission ") + c.mission +
                                                       R"( completed in \d+\.\d s, [1-9]\d* kills, \d+ headshots\n)")))
            << r.out;
        EXPECT_EQ(run_vantage({"--data-dir", dir, "store", "get", c.reward_key}).out, "Done\n");
        EXPECT_EQ(run_vantage({"--data-dir", dir, "store", "get", "Coins"}).out, c.coins);
    }
}

// A new player's pistol does not reach a still mission's targets: the menu shows the shop's rifle
// step instead of the mission, and the bot, whose coins buy no such rifle, says so.
TEST(Autoplay, AStillMissionIsNotEnteredWithAGunThatCannotWinIt) {
    vt::test::TempDir tmp;
    const std::string dir = (tmp.path() / "data").string();
    const vt::test::Run r = run_vantage({"--data-dir", dir, "--headless", "--autoplay", "--mission", "still:1", "--dt", kFrame});
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_EQ(r.out, "mission still:1 needs a gun that reaches its targets: the menu shows the shop\n");
    EXPECT_EQ(run_vantage({"--data-dir", dir, "store", "get", "StillLevel2"}).exit_code, 1);
}

TEST(Autoplay, RefusesAMissionThatDoesNotExistWithOneLine) {
    vt::test::TempDir tmp;
    const std::string dir = (tmp.path() / "data").string();
    // Refused before anything runs: nothing is written.
    for (const char* bad : {"campaign:0", "campaign:7", "challenge:10", "challenge:-1", "zombie:11", "still:0",
                            "campaign", "campaign:one", "campaign:1.5", "boss:1", ""}) {
        const vt::test::Run r = run_vantage({"--data-dir", dir, "--autoplay", "--mission", bad});
        EXPECT_EQ(r.exit_code, 2) << bad;
        EXPECT_TRUE(std::regex_match(r.out, std::regex("[^\n]*does not exist[^\n]*\n"))) << bad << ": " << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir)) << bad;
    }
    EXPECT_EQ(run_vantage({"--data-dir", dir, "--mission", "campaign:1"}).exit_code, 2);
    // A still mission past the end of the menu's list is found missing there.
    const vt::test::Run r = run_vantage({"--data-dir", dir, "--headless", "--autoplay", "--mission", "still:99", "--dt", kFrame});
    EXPECT_EQ(r.exit_code, 2) << r.out;
    EXPECT_TRUE(std::regex_match(r.out, std::regex("mission 'still:99' does not exist: [^\n]*\n"))) << r.out;
    // A mission that exists but is still locked is not played: a failure, not a refusal.
    const vt::test::Run locked = run_vantage({"--data-dir", dir, "--headless", "--autoplay", "--mission", "campaign:3", "--dt", kFrame});
    EXPECT_EQ(locked.exit_code, 1) << locked.out;
    EXPECT_EQ(locked.out, "mission campaign:3 is locked\n");
}
