// The daily reward: once per local day, a prize growing over consecutive days, its own keys.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/menu/daily_reward.h"
#include "menu_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// Opens a menu scene with a daily reward on a clock the test controls, claims prizes and checks
// the coins, the stored day and run, and the panel. The reward reads its state from the store when
// the scene loads, so a test sets the day and any keys first, then calls open, then claims.
class DailyRewardTest : public vt::game::test::MenuTest {
protected:
    // The reward's clock returns this field, so assigning it moves the calendar; it takes effect
    // for the panel at the next open.
    std::int32_t day = 20000;

    void SetUp() override {
        MenuTest::SetUp();
        DailyReward::set_clock([this] { return day; });
        engine.set_build_list({{"Menu", [](Scene&, Engine& e) {
                                    GameObject& panel = e.create_object("Claim Panel");
                                    panel.set_active(false);
                                    auto* r = e.create_object("Daily").add_component<DailyReward>();
                                    // Three prizes for run days 1 to 3; later days of a run keep
                                    // paying the last one.
                                    r->Prizes = {100, 150, 250};
                                    r->ClaimPanel = &panel;
                                    r->ClaimButton = e.create_object("Claim", &panel.transform()).add_component<Button>();
                                    r->PrizeText = e.create_object("Prize", &panel.transform()).add_component<Text>();
                                    r->DayText = e.create_object("Day", &panel.transform()).add_component<Text>();
                                    r->ClaimedNotice = &e.create_object("Claimed", &panel.transform());
                                    for (int d = 1; d <= 3; ++d)
                                        r->DayMarkers.emplace_back(&e.create_object("Day " + std::to_string(d), &panel.transform()));
                                }}});
    }
    void open() {
        engine.load_scene_now(0);
        frames(1);
    }
    DailyReward* reward() const { return engine.find_object_of_type<DailyReward>(true); }
    std::int32_t coins() const { return store().get_int(keys::Coins, 0); }
};

TEST_F(DailyRewardTest, ThePrizeIsClaimedOncePerDayAndNotTwice) {
    open();
    EXPECT_TRUE(shown("Claim Panel"));
    EXPECT_EQ(text("Day"), "DAY 1");
    EXPECT_EQ(text("Prize"), "+100");
    EXPECT_TRUE(get<Button>("Claim")->interactable);
    EXPECT_FALSE(shown("Claimed"));
    reward()->Claim();
    EXPECT_EQ(coins(), 100);
    EXPECT_FALSE(get<Button>("Claim")->interactable);
    EXPECT_TRUE(shown("Claimed"));
    LogCapture log;
    // The second claim goes straight to the reward, past the disabled button, so the refusal must
    // come from Claim itself.
    reward()->Claim();
    EXPECT_EQ(coins(), 100);
    EXPECT_TRUE(log.contains("already claimed today"));
    EXPECT_EQ(store().get_int(keys::DailyRewardDay, 0), 20000);
    EXPECT_EQ(store().get_int(keys::DailyRewardStreak, 0), 1);

    // The same day, a new start of the menu does not offer it again.
    engine.load_scene_now(0);
    frames(1);
    EXPECT_FALSE(shown("Claim Panel"));
}

// Only the day right after the last claim continues a run; a gap or an earlier date starts again
// at day 1. The balances add up as 100, +150, +250, +250, then +100 twice.
TEST_F(DailyRewardTest, ConsecutiveDaysGrowThePrizeAndAMissedDayStartsOver) {
    struct Step {
        std::int32_t day;
        std::int32_t run_day;
        std::int32_t coins;  // after the claim
    } steps[] = {
        {20000, 1, 100}, {20001, 2, 250}, {20002, 3, 500}, {20003, 4, 750},  // past the last entry: the last prize
        {20005, 1, 850},                                                     // a day missed
        {20004, 1, 950},                                                     // the clock set back
    };
    store().set_int(keys::Coins, 0);
    for (const Step& s : steps) {
        day = s.day;
        open();
        EXPECT_EQ(reward()->run_day(), s.run_day) << s.day;
        // There are three markers, so run day 4 is checked against the third.
        EXPECT_EQ(shown("Day " + std::to_string(std::min(s.run_day, 3))), true) << s.day;
        reward()->Claim();
        EXPECT_EQ(coins(), s.coins) << s.day;
    }
}

TEST_F(DailyRewardTest, AClaimTheStoreCannotKeepLeavesNoPartOfItAndCanBeRetried) {
    open();
    // Refuses just the coins key. The day and the run must then not be kept either, or the player
    // would lose the day's prize without being paid.
    store().set_batch_write_hook([](std::string_view key) { return key != keys::Coins; });  // the disk fills up
    LogCapture log;
    reward()->Claim();
    EXPECT_FALSE(store().has_key(keys::DailyRewardDay));
    EXPECT_FALSE(store().has_key(keys::DailyRewardStreak));
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(get<Button>("Claim")->interactable);
    // An empty hook lets writes through again, so the same day can still be claimed.
    store().set_batch_write_hook({});
    reward()->Claim();
    EXPECT_EQ(coins(), 100);
}

TEST_F(DailyRewardTest, AClaimOnTheLargestBalanceStaysInRange) {
    store().set_int(keys::Coins, 2147483600);
    // With yesterday as the stored day the run would continue, and adding one to this value would
    // overflow.
    store().set_int(keys::DailyRewardStreak, 2147483647);  // a damaged run
    store().set_int(keys::DailyRewardDay, 19999);
    open();
    reward()->Claim();
    // Just 47 coins fit below the 32-bit limit, so the balance stops there instead of wrapping to
    // a negative number.
    EXPECT_EQ(coins(), 2147483647);
}

}  // namespace
