#include "game/gameplay/stats_controller.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/number_text.h"
#include "framework/player_agent.h"
#include "framework/weapon_inventory.h"
#include "game/gameplay/enemy_rules.h"
#include "game/gameplay/game_play_manager.h"
#include "game/gameplay/rewards.h"
#include "game/gameplay/weapon_access.h"
#include "game/progress/progress_keys.h"
#include "game/progress/progress_ranges.h"

namespace vt::game {

VT_COMPONENT(StatsController, "StatsController");

namespace {

constexpr std::int32_t kChallengeMode = static_cast<std::int32_t>(Mode::Challenge);

// The player body's rule for the health-lost challenges: the display shows the health lost in
// whole units after every hit the player takes (the body has already counted it).
void show_health_lost(PlayerAgent& body, float) {
    StatsController* stats = StatsController::Instance();
    if (!stats) return;
    // Read from the store, since this free function cannot reach the controller's private copies.
    const std::int32_t mode = store().get_int(keys::Mode, 0);
    const std::int32_t challenge = store().get_int(keys::CurrentChallenge, 0);
    // The clamp keeps the cast within the range of a 32-bit integer, and the cast drops the
    // fraction: 37.9 is shown as 37.
    if (mode == kChallengeMode && (challenge == 7 || challenge == 9))
        stats->ShowOnDisplay(static_cast<std::int32_t>(std::clamp(body.TotalHealthLost, 0.f, 2e9f)));
}

// Live controllers that installed the every-body and every-inventory rules.
int g_rule_installers = 0;

}  // namespace

StatsController* StatsController::Instance() { return SceneSingleton<StatsController>::instance(); }

void StatsController::awake() {
    LevelBonus = 0.f;
    TotalKills = 0;
    TotalHeadShots = 0;
    TotalScore = 0.f;
    XPGain = 0.f;
    _50mKills = 0;
    _200mKills = 0;
    mode_ = store().get_int(keys::Mode, 0);
    challenge_ = store().get_int(keys::CurrentChallenge, 0);
    if (mode_ == kChallengeMode)
        if (GameObject* ui = UIParent.get()) ui->set_active(true);
    Player = engine().find_object_of_type<PlayerAgent>();
    PlayerAgent::set_health_lost_hook_for_every_body(&show_health_lost);
    // The player starts with the gun chosen in the shop: inventory slot = shop index + 1.
    WeaponInventory::set_first_slot_hook_for_every_inventory(
        [] { return store().get_int(keys::CurrentSelectedGun, 0) + 1; });
    // It carries only the guns it owns: the one chosen and every one bought in the shop. Slots that
    // name no gun of the shop keep the scene's setting.
    WeaponInventory::set_carried_hook_for_every_inventory([](int slot) -> std::optional<bool> {
        const int gun = slot - 1;
        if (gun < 0 || gun > kMaxGunIndex) return std::nullopt;
        Store& s = store();
        return gun == s.get_int(keys::CurrentSelectedGun, 0) || s.has_key(keys::numbered(keys::WeaponIsUnlockPrefix, gun));
    });
    ++g_rule_installers;  // on_destroy follows every awake
    attach_enemy_rules();
}

void StatsController::on_destroy() {
    if (--g_rule_installers > 0) return;
    PlayerAgent::set_health_lost_hook_for_every_body(nullptr);
    WeaponInventory::set_first_slot_hook_for_every_inventory(nullptr);
    WeaponInventory::set_carried_hook_for_every_inventory(nullptr);
}

void StatsController::late_update() {
    if (mode_ == kChallengeMode && challenge_ == 8) ShowAmmo();
}

// ----- counting -------------------------------------------------------------------------------

void StatsController::KillEvent() { TotalKills += 1; }

void StatsController::HeadShotEvent() {
    // Counted in every mode, because the results panel shows it; the rules below apply to
    // challenges only.
    TotalHeadShots += 1;
    if (mode_ != kChallengeMode) return;
    switch (challenge_) {
        case 0:
        case 2:
        case 6: {
            const std::int32_t needed = challenge_ == 0 ? 3 : challenge_ == 2 ? 5 : 7;
            // Shown before the check, so the display reaches the final count: in challenge 2 it
            // reads 5 when the mission completes.
            ShowOnDisplay(TotalHeadShots);
            if (TotalHeadShots >= needed) complete_mission();
            break;
        }
        case 4:
            complete_mission();
            break;
        default:
            break;
    }
}

void StatsController::LongRangeKillCheck(float distance) {
    measured_kills_ += 1;
    last_kill_distance_ = distance;
    if (distance >= kLongRangeDistance) _50mKills += 1;
    if (mode_ == kChallengeMode && challenge_ == 1) {
        ShowOnDisplay(_50mKills);
        if (_50mKills >= 3) complete_mission();
    }
}

// Completes the mission in any mode without testing a condition, so call it only when the goal is
// met. The tests only choose which count is shown first.
void StatsController::CheckChallengeCompletion() {
    if (mode_ == kChallengeMode && challenge_ == 4) ShowOnDisplay(TotalKills);
    if (mode_ == kChallengeMode && challenge_ == 6) ShowOnDisplay(TotalHeadShots);
    complete_mission();
}

// The argument is ignored; the call itself completes the mission.
void StatsController::AmmoUsed(int) { complete_mission(); }

void StatsController::ShowAmmo() {
    const WeaponAccess& g = weapon_access();
    // Both functions must be set: one finds the weapon, the other reads its count.
    if (!g.find || !g.ammo_used) return;
    if (Behaviour* gun = Gun.get()) {
        ShowOnDisplay(g.ammo_used(*gun));
        return;
    }
    // The weapon found here is first displayed by the next call. The search is repeated on later
    // calls for as long as Gun is empty.
    Gun = g.find();
}

void StatsController::ShowOnDisplay(std::int32_t value) {
    Text* label = Display.get();
    if (!label) return;
    std::string& line = display_buffer_;
    line.clear();
    append_number_text(line, value);
    // Skips set_text() when the number has not changed, since this can run every frame.
    if (label->text() != line) label->set_text(line);
}

void StatsController::complete_mission() {
    if (GamePlayManager* gm = GamePlayManager::Instance()) gm->GameComplete();
}

// ----- results count-up -----------------------------------------------------------------------

void StatsController::ShowResults() {
    // The results show what the mission paid: nothing after a failure or a repeated win, the
    // reward table's entry for a first campaign win, the flat coins of the other families. The
    // head shots are counted all the same.
    const GamePlayManager* manager = GamePlayManager::Instance();
    const bool paid = manager && manager->IsCompleted;
    LevelBonus = paid ? static_cast<float>(manager->EarnedCoins) : 0.f;
    TotalScore = LevelBonus;
    XPGain = paid ? manager->EarnedXp : 0.f;
    count_up(Bonus.get(), number_text(LevelBonus), kBonusCountUp, &StatsController::OnMissionBonusComplete);
}

void StatsController::OnMissionBonusComplete() {
    count_up(HeadShots.get(), number_text(TotalHeadShots), kHeadShotsCountUp, &StatsController::OnHeadshotsComplete);
}

void StatsController::OnHeadshotsComplete() {
    count_up(Total.get(), number_text(TotalScore), kTotalCountUp, &StatsController::OnTotalComplete);
}

void StatsController::OnTotalComplete() {
    count_up(XP.get(), number_text(XPGain), kXpCountUp, &StatsController::ContinueEnable);
}

void StatsController::ContinueEnable() {
    if (GameObject* button = Continue.get()) button->set_active(true);
    const GamePlayManager* gm = GamePlayManager::Instance();
    if (gm && !gm->IsCompleted && device::online())
        if (GameObject* skip = gm->SkipButton.get()) skip->set_active(true);
}

// A missing label skips its animation: the chain goes on at once, so the continue button still
// comes.
void StatsController::count_up(Text* label, const std::string& to, float seconds, void (StatsController::*next)()) {
    if (!label) {
        (this->*next)();
        return;
    }
    // The callback holds a Ref instead of this, so if the controller is gone when the animation
    // ends, the chain stops there.
    Ref<StatsController> self(this);
    tweens().text(*label, to, seconds, TextScramble::all, true).on_complete([self, next] {
        if (StatsController* s = self.get()) (s->*next)();
    });
}

}  // namespace vt::game
