#pragma once
// The bot in the main menu: it taps its way to the mission, as a player would. Each frame it reads
// the buttons on screen and taps the one that leads on: a pop-up's close button, the weapon shop
// (once per visit, when a gun better for the mission can be bought or is owned), the mode card,
// the mission's button in its list, the briefing's start button. A screen it has no use for is
// left by its back button. After each tap it waits a moment for the menu to settle.
//
// The mission is the one asked for, or the next the player has to play: the highest unlocked
// campaign level. A locked mission or a still mission the list does not hold ends the menu's work
// with a reason.
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay_mission.h"
#include "app/autoplay_screen.h"
#include "game/weapons/gun_table.h"

namespace vt::app {

class AutoplayInput;

class MenuDriver {
public:
    enum class Outcome { working, launched, locked, missing };

    MenuDriver(std::optional<MissionId> wanted, std::vector<game::GunRow> guns);

    // One frame in the menu: at most one tap. `now` is the game's unscaled time in seconds.
    void think(AutoplayInput& hands, double now);
    // One frame in the tutorial that a first start leads to from the menu: its skip button.
    void skip_tutorial(AutoplayInput& hands, double now);

    Outcome outcome() const { return outcome_; }
    const std::string& problem() const { return problem_; }
    // The mission chosen (the wanted one, or the one found in the campaign list).
    const std::optional<MissionId>& mission() const { return mission_; }
    // Guns bought during this visit, by shop index.
    const std::vector<int>& bought() const { return bought_; }

private:
    enum class ShopStep { look, check, confirm, select, leave, done };

    void plan_shop();
    bool shop_step(AutoplayInput& hands);
    bool mission_step(AutoplayInput& hands);
    void tap(AutoplayInput& hands, const ScreenButton& b);
    // How well a gun suits the mission's family (higher is better).
    float suitability(int gun) const;
    int price(int gun) const;

    std::optional<MissionId> mission_;
    std::vector<game::GunRow> guns_;
    ScreenReader screen_;
    Outcome outcome_ = Outcome::working;
    bool picked_ = false;  // the mission's button was tapped
    std::string problem_;
    double now_ = 0, next_tap_ = 0;
    // The shop visit.
    bool planned_ = false;
    ShopStep shop_ = ShopStep::look;
    std::vector<int> candidates_;
    std::size_t candidate_ = 0;
    int tries_ = 0;
    std::vector<int> bought_;
};

}  // namespace vt::app
