#include "app/autoplay_menu_driver.h"

#include <algorithm>
#include <charconv>

#include "app/autoplay_input.h"
#include "engine/core/log.h"
#include "engine/storage/store.h"
#include "game/progress/progress_keys.h"

namespace vt::app {
namespace {

// Long enough for a panel's slide-in to end before the next tap.
constexpr double kSettleSeconds = 0.6;
// A shop screen that does not show what is expected after this many looks is given up.
constexpr int kShopPatience = 6;

// The list button operation and start button operation of each family.
struct FamilyButtons {
    MissionFamily family;
    const char* pick;   // the mission buttons of its list
    const char* start;  // the briefing's start button
};
constexpr FamilyButtons kFamilyButtons[] = {
    {MissionFamily::campaign, "SetLevelInfo", "SelectLevel"},
    {MissionFamily::challenge, "SaveChallengeMode", "StartChallenge"},
    {MissionFamily::still, "SelectStillLevel", "StartStillMissions"},
    {MissionFamily::zombie, "SelectZombieLevel", "ZombieStart"},
};

const FamilyButtons& buttons_of(MissionFamily f) {
    for (const FamilyButtons& b : kFamilyButtons)
        if (b.family == f) return b;
    return kFamilyButtons[0];
}

std::optional<int> number_of(const std::string& name) {
    int n = 0;
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    if (ec != std::errc() || ptr != name.data() + name.size()) return std::nullopt;
    return n;
}

}  // namespace

MenuDriver::MenuDriver(std::optional<MissionId> wanted, std::vector<game::GunRow> guns)
    : mission_(wanted), guns_(std::move(guns)) {}

void MenuDriver::plan_shop() {
    // Guns better for the mission than the one selected, best first, that are owned or affordable;
    // the shop visit tries them in that order.
    planned_ = true;
    Store& s = store();
    const int selected = s.get_int(game::keys::CurrentSelectedGun, 0);
    const int coins = s.get_int(game::keys::Coins, 0);
    for (int g = 0; g < static_cast<int>(guns_.size()); ++g) {
        const bool owned = s.has_key(game::keys::numbered(game::keys::WeaponIsUnlockPrefix, g));
        if (suitability(g) > suitability(selected) && (owned || price(g) <= coins)) candidates_.push_back(g);
    }
    std::stable_sort(candidates_.begin(), candidates_.end(), [&](int a, int b) { return suitability(a) > suitability(b); });
    if (candidates_.empty()) shop_ = ShopStep::done;
}

float MenuDriver::suitability(int gun) const {
    if (gun < 0 || gun >= static_cast<int>(guns_.size())) return 0;
    const game::GunRow& g = guns_[static_cast<std::size_t>(gun)];
    // A still mission is won at long range through a scope; elsewhere by damage per second.
    if (mission_ && mission_->family == MissionFamily::still) return g.range + (g.scope ? 1000.f : 0.f);
    return g.fireRate > 0 ? static_cast<float>(g.damage * g.pellets) / g.fireRate : 0;
}

int MenuDriver::price(int gun) const {
    if (gun < 0 || gun >= static_cast<int>(guns_.size())) return 0;
    return guns_[static_cast<std::size_t>(gun)].price;
}

void MenuDriver::tap(AutoplayInput& hands, const ScreenButton& b) {
    logf("autoplay: taps \"{}\"", b.name);
    hands.tap(b.centre);
    next_tap_ = now_ + kSettleSeconds;
}

void MenuDriver::think(AutoplayInput& hands, double now) {
    now_ = now;
    if (outcome_ != Outcome::working || now < next_tap_) return;
    screen_.refresh();
    if (screen_.buttons().empty()) return;  // the splash, or a load
    if (!planned_) plan_shop();
    // A pop-up over the menu is closed (the daily prize is left: it pays by the calendar, and a
    // run must not depend on the date).
    if (const ScreenButton* close = screen_.find("HideClaimPanel")) return tap(hands, *close);
    if (shop_ != ShopStep::done && shop_step(hands)) return;
    // The pick led to the shop instead of the briefing: the menu asks for a better gun than the
    // coins buy (a still mission with a gun that does not reach its targets).
    if (picked_ && screen_.find("CustomGunSelect")) {
        outcome_ = Outcome::locked;
        problem_ = "mission " + mission_name(*mission_) + " needs a gun that reaches its targets: the menu shows the shop";
        return;
    }
    mission_step(hands);

}

// A first start leads from the menu to the tutorial: a player who came for a mission skips it,
// and the game goes on through the loading scene to the menu.
void MenuDriver::skip_tutorial(AutoplayInput& hands, double now) {
    now_ = now;
    if (now < next_tap_) return;
    screen_.refresh();
    if (const ScreenButton* skip = screen_.find("Skip", "Skip")) {
        log("autoplay: skips the tutorial");
        tap(hands, *skip);
    }
}

bool MenuDriver::shop_step(AutoplayInput& hands) {
    // The shop's gun tabs, or its purchase pop-up over them.
    const bool in_shop = screen_.find("CustomGunSelect") != nullptr || screen_.find("BuyGun") != nullptr;
    if (!in_shop) {
        if (shop_ == ShopStep::leave) {
            shop_ = ShopStep::done;
            return false;
        }
        // The shop is reached from the main panel and from the mission lists.
        if (const ScreenButton* open = screen_.find_arg("EnablePanel", 7)) {
            tap(hands, *open);
            return true;
        }
        return false;
    }
    const int coins = store().get_int(game::keys::Coins, 0);
    auto next_candidate = [&] {
        ++candidate_;
        tries_ = 0;
        shop_ = candidate_ < candidates_.size() ? ShopStep::look : ShopStep::leave;
    };
    if (shop_ != ShopStep::leave && candidate_ >= candidates_.size()) shop_ = ShopStep::leave;
    const int gun = shop_ == ShopStep::leave ? -1 : candidates_[candidate_];
    switch (shop_) {
        case ShopStep::look:
            if (const ScreenButton* tab = screen_.find_arg("CustomGunSelect", gun)) {
                tap(hands, *tab);
                shop_ = ShopStep::check;
            } else {
                next_candidate();
            }
            return true;
        case ShopStep::check:
            if (const ScreenButton* select = screen_.find("SaveGun")) {
                tap(hands, *select);
                shop_ = ShopStep::leave;
            } else if (const ScreenButton* buy = screen_.find("BuyPopUp"); buy && price(gun) <= coins) {
                tap(hands, *buy);
                shop_ = ShopStep::confirm;
                tries_ = 0;
            } else if (++tries_ > kShopPatience || screen_.find("BuyPopUp")) {
                next_candidate();
            }
            return true;
        case ShopStep::confirm:
            if (const ScreenButton* yes = screen_.find("BuyGun")) {
                tap(hands, *yes);
                bought_.push_back(gun);
                shop_ = ShopStep::select;
                tries_ = 0;
            } else if (++tries_ > kShopPatience) {
                next_candidate();
            }
            return true;
        case ShopStep::select:
            if (const ScreenButton* select = screen_.find("SaveGun")) {
                tap(hands, *select);
                shop_ = ShopStep::leave;
            } else if (++tries_ > kShopPatience) {
                shop_ = ShopStep::leave;
            }
            return true;
        case ShopStep::leave:
            if (const ScreenButton* back = screen_.find("Back")) tap(hands, *back);
            return true;
        case ShopStep::done:
            return false;
    }
    return false;
}

bool MenuDriver::mission_step(AutoplayInput& hands) {
    const MissionFamily family = mission_ ? mission_->family : MissionFamily::campaign;
    const FamilyButtons& ops = buttons_of(family);

    // The briefing of our mission: start it.
    if (const ScreenButton* start = screen_.find(ops.start); start && mission_) {
        tap(hands, *start);
        outcome_ = Outcome::launched;
        logf("autoplay: starting {}", mission_name(*mission_));
        return true;
    }
    // Our family's list: pick the mission.
    if (screen_.find(ops.pick)) {
        const ScreenButton* pick = nullptr;
        if (!mission_) {
            // The next campaign level to play: the highest unlocked one.
            int best = 0;
            for (const ScreenButton& b : screen_.buttons()) {
                const std::optional<int> n = number_of(b.name);
                if (b.calls_op(ops.pick) && b.interactable && n && *n > best) {
                    best = *n;
                    pick = &b;
                }
            }
            if (pick) mission_ = MissionId{MissionFamily::campaign, best};
        } else if (family == MissionFamily::challenge) {
            pick = screen_.find_arg(ops.pick, mission_->number);
        } else {
            pick = screen_.find(ops.pick, std::to_string(mission_->number));
        }
        if (!pick) {
            outcome_ = Outcome::missing;
            int last = 0;
            for (const ScreenButton& b : screen_.buttons())
                if (b.calls_op(ops.pick)) last = std::max(last, number_of(b.name).value_or(0));
            problem_ = mission_ ? "mission '" + mission_name(*mission_) + "' does not exist: the menu's " +
                                      family_name(family) + " list ends at " + std::to_string(last)
                                : "the campaign list shows no unlocked level";
            return true;
        }
        if (!pick->interactable) {
            outcome_ = Outcome::locked;
            problem_ = "mission " + mission_name(*mission_) + " is locked";
            return true;
        }
        tap(hands, *pick);
        picked_ = true;
        return true;
    }
    // The mode selection: our family's card.
    const ScreenButton* card = nullptr;
    switch (family) {
        case MissionFamily::campaign: card = screen_.find_arg("SetMode", 0); break;
        case MissionFamily::challenge: card = screen_.find_arg("SetMode", 1); break;
        case MissionFamily::still: card = screen_.find("StillMissionMode"); break;
        case MissionFamily::zombie: card = screen_.find("EnableSurvivalMode"); break;
    }
    if (card && screen_.find_arg("SetMode", 0)) {
        tap(hands, *card);
        return true;
    }
    // The main panel: play.
    if (const ScreenButton* play = screen_.find_arg("EnablePanel", 1)) {
        tap(hands, *play);
        return true;
    }
    // Anything else (another family's list or briefing, a settings screen): back.
    if (const ScreenButton* back = screen_.find("Back")) {
        tap(hands, *back);
        return true;
    }
    return false;
}

}  // namespace vt::app
