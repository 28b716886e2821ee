#pragma once
// The daily reward: a prize of coins the player claims once per calendar day (the device's local
// date), growing over consecutive days of claiming: day n of a run of days gets Prizes[n - 1], and
// every day after the last entry gets the last one. A day without a claim starts the run again at
// day 1. The claim is added to "Coins"; the reward keeps its own keys in the progress store
// ("DailyRewardDay", the local day of the last claim counted from 1970-01-01, and
// "DailyRewardStreak", the length of the run it ended), written with the coins in one batch.
//
// A clock set back before the last claim does not lock the player out: the run starts again and
// the day can be claimed.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/ref.h"
#include "engine/reflect/scene_event.h"
#include "game/scripting/zu_behaviour.h"

namespace vt {
class Button;
class Text;
}  // namespace vt

namespace vt::game {

namespace keys {
inline constexpr std::string_view DailyRewardDay = "DailyRewardDay";
inline constexpr std::string_view DailyRewardStreak = "DailyRewardStreak";
}  // namespace keys

class DailyReward : public ZU::ZU_Behaviour {
public:
    // Today's local date as days since 1970-01-01.
    using Clock = std::function<std::int32_t()>;

    std::vector<std::int32_t> Prizes{100, 150, 200, 300, 400, 600, 1000};
    Ref<GameObject> ClaimPanel;             // the claim pop-up
    Ref<Button> ClaimButton;                // interactable while today's prize is unclaimed
    Ref<Text> PrizeText;                    // "+150"
    Ref<Text> DayText;                      // "DAY 2"
    Ref<GameObject> ClaimedNotice;          // shown once today's prize is claimed
    std::vector<Ref<GameObject>> DayMarkers;  // marker i shows on the day that pays Prizes[i]
    bool ShowOnStart = true;                // open the pop-up on the first frame when a prize waits
    SceneEvent OnClaimed;                   // after a claim (coin displays refresh here)

    // Adds today's prize to "Coins" once per day; a second claim the same day: a log line, nothing.
    void Claim();
    void ShowClaimPanel();
    void HideClaimPanel();

    bool claimable() const;
    // The day of the run today's claim makes (1 for a first claim or after a missed day), or the
    // day the claim already made today was.
    std::int32_t run_day() const;
    std::int32_t prize_of(std::int32_t day) const;

    // The local date by default; tests set their own (an empty clock restores the default).
    static void set_clock(Clock clock);
    static std::int32_t today();

    void start() override;

    BOOST_DESCRIBE_CLASS(DailyReward, (ZU::ZU_Behaviour),
                         (Prizes, ClaimPanel, ClaimButton, PrizeText, DayText, ClaimedNotice, DayMarkers, ShowOnStart,
                          OnClaimed, Claim, ShowClaimPanel, HideClaimPanel),
                         (), ())

private:
    void refresh();
};

}  // namespace vt::game
