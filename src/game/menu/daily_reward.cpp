/*
 * Works out from the stored day and run whether today's prize is open, and pays it out. The
 * claim's state lives in the store alone: claimable and run_day read it and the clock afresh on
 * each call. Claim settles the day and prize first, writes its three keys in one batch, and
 * invokes OnClaimed only once that batch has committed. Start-up, claims and opening the panel all
 * pass through refresh, which redraws the texts, button, notice and markers.
 */
#include "game/menu/daily_reward.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "engine/ui/button.h"
#include "engine/ui/number_text.h"
#include "engine/ui/text.h"
#include "game/menu/shown.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(DailyReward, "DailyReward");

namespace {

constexpr std::int32_t kLongestRun = 1'000'000;  // keeps a stored run from overflowing

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int32_t days_from_civil(int y, unsigned m, unsigned d) {
    // January and February count to the year before, so a leap day falls at the end of its year
    // and shifts no later month.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080
    // - 719468 gives day 0.
    return era * 146097 + static_cast<int>(doe) - 719468;
}

std::int32_t local_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Without a local time the day is counted in UTC.
    if (!localtime_r(&now, &local)) return static_cast<std::int32_t>(now / 86400);
    return days_from_civil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                           static_cast<unsigned>(local.tm_mday));
}

DailyReward::Clock& clock_slot() {
    static DailyReward::Clock clock;
    return clock;
}


}  // namespace

void DailyReward::set_clock(Clock clock) { clock_slot() = std::move(clock); }

std::int32_t DailyReward::today() { return clock_slot() ? clock_slot()() : local_today(); }

bool DailyReward::claimable() const {
    Store& s = store();
    return !s.has_key(keys::DailyRewardDay) || s.get_int(keys::DailyRewardDay, 0) != today();
}

std::int32_t DailyReward::run_day() const {
    Store& s = store();
    if (!s.has_key(keys::DailyRewardDay)) return 1;
    const std::int32_t last = s.get_int(keys::DailyRewardDay, 0);
    const std::int32_t run = std::clamp(s.get_int(keys::DailyRewardStreak, 0), 0, kLongestRun);
    const std::int64_t now = today();
    // Today's claim is already in the stored run, so it is not counted again; a missing or zero
    // run still reads as day 1.
    if (last == now) return std::max(run, 1);
    // Widened to 64 bits so that a stored day at the top of the range cannot overflow when 1 is
    // added.
    return static_cast<std::int64_t>(last) + 1 == now ? run + 1 : 1;
}

std::int32_t DailyReward::prize_of(std::int32_t day) const {
    if (Prizes.empty() || day < 1) return 0;
    // With seven prizes, day 2 takes entry 1 and day 9 takes min(9, 7) - 1 = 6, the last.
    const auto entry = std::min<std::size_t>(static_cast<std::size_t>(day), Prizes.size()) - 1;
    return std::max(Prizes[entry], 0);
}

void DailyReward::start() {
    refresh();
    if (ShowOnStart && claimable()) set_shown(ClaimPanel, true);
}

void DailyReward::Claim() {
    if (!claimable()) {
        log("Daily reward already claimed today");
        refresh();
        return;
    }
    // Must be read before the day is written: once today is stored, run_day returns the old run
    // without adding to it.
    const std::int32_t day = run_day();
    const std::int32_t prize = prize_of(day);
    Store& s = store();
    // The day, the run and the coins are kept together or not at all.
    Store::Batch batch(s);
    s.set_int(keys::DailyRewardDay, today());
    s.set_int(keys::DailyRewardStreak, day);
    // Summed in 64 bits, then capped, so a nearly full purse stays at the maximum and does not
    // wrap negative.
    const std::int64_t coins = static_cast<std::int64_t>(s.get_int(keys::Coins, 0)) + prize;
    s.set_int(keys::Coins, static_cast<std::int32_t>(std::min<std::int64_t>(coins, std::numeric_limits<std::int32_t>::max())));
    if (!batch.commit()) {
        log("Daily reward not claimed: the store could not keep it");
        refresh();
        return;
    }
    logf("Daily reward day {}: {} coins", day, prize);
    refresh();
    OnClaimed.invoke();
}

void DailyReward::ShowClaimPanel() {
    refresh();
    set_shown(ClaimPanel, true);
}

void DailyReward::HideClaimPanel() { set_shown(ClaimPanel, false); }

void DailyReward::refresh() {
    const bool open = claimable();
    const std::int32_t day = run_day();
    if (Text* t = DayText.get()) t->set_text("DAY " + number_text(day));
    if (Text* t = PrizeText.get()) t->set_text("+" + number_text(prize_of(day)));
    if (Button* b = ClaimButton.get()) b->interactable = open;
    set_shown(ClaimedNotice, !open);
    // A run longer than the marker list keeps the last marker lit; an empty list gives 0, which
    // matches no marker.
    const auto marked = static_cast<std::size_t>(std::min<std::int64_t>(day, static_cast<std::int64_t>(DayMarkers.size())));
    for (std::size_t i = 0; i < DayMarkers.size(); ++i) set_shown(DayMarkers[i], i + 1 == marked);
}

}  // namespace vt::game
