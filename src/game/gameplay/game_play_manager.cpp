#include "game/gameplay/game_play_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "engine/ui/ui_group.h"
#include "framework/player_agent.h"
#include "game/gameplay/player_damage_rule.h"
#include "game/progress/always_active.h"
#include "game/progress/load_level_selection.h"
#include "game/progress/progress_keys.h"
#include "game/progress/progress_ranges.h"
#include "game/progress/scene_list.h"

namespace vt::game {

VT_COMPONENT(GamePlayManager, "GamePlayManager");
ZU_EDITOR_ATTRIBUTES(GamePlayManager);

const ZU::ZU_EditorAttributes& GamePlayManager::EditorAttributes() {
    static const ZU::ZU_EditorAttributes table{
        {ZU::ZU_ClassHeaderAttribute("Game Play Manager",
                                     "Pause, failure, completion with its rewards, the health offer and the ways out.")},
        {}};
    return table;
}

namespace {

void add_coins(std::int64_t amount) {
    Store& s = store();
    // Balances saturate inside the range the game reads back (see progress_ranges.h).
    s.set_int(keys::Coins, clamp_to_range(keys::Coins, std::int64_t{s.get_int(keys::Coins, 0)} + amount));
}

// The sound switch as read by the creation, first-frame and pause reads (default "On") or by the
// resume and health-reward reads (default empty, so that an absent key means off).
bool sound_off(std::string_view default_value) {
    return !audio_is_on(store().get_string(keys::Audio, default_value));
}

// Writes the unlock key after a family's mission (by its stored selection value) and returns true
// when it was absent: a first completion. A value that names no key is logged by the key helper.
bool unlock_next(Mode mode, std::int32_t selection_value) {
    Store& s = store();
    const std::string key = unlock_key_after(mode, selection_value);
    if (key.empty() || s.has_key(key)) return false;
    s.set_string(key, keys::Done);
    return true;
}

}  // namespace

GamePlayManager* GamePlayManager::Instance() { return SceneSingleton<GamePlayManager>::instance(); }

void GamePlayManager::awake() {
    attach_damage_rule_to_every_body();
    audio::set_paused(sound_off(keys::On));
    CurrentLevel = store().get_int(keys::CurrentLevel, 0);
}

void GamePlayManager::start() {
    audio::set_paused(sound_off(keys::On));
}

// ----- panels ---------------------------------------------------------------------------------

GameObject* GamePlayManager::panel(int index) {
    if (index >= 0 && index < static_cast<int>(Panel_Refrences.size()))
        return Panel_Refrences[static_cast<std::size_t>(index)].get();
    const bool fixed = index >= kPausePanel && index <= kRewardedPanel;
    const unsigned bit = fixed ? 1u << index : 0u;
    if (!fixed || !(missing_reported_ & bit)) {
        logf("'{}': no panel {} (Panel_Refrences has {})", game_object().name(), index, Panel_Refrences.size());
        missing_reported_ |= bit;
    }
    return nullptr;
}

bool GamePlayManager::panel_showing(int index) {
    GameObject* p = panel(index);
    return p && p->active_in_hierarchy();
}

void GamePlayManager::EnablePanel(int index) {
    DisableAllPanel();
    if (GameObject* p = panel(index)) p->set_active(true);
}

void GamePlayManager::DisableAllPanel() {
    for (const Ref<GameObject>& p : Panel_Refrences)
        if (GameObject* o = p.get()) o->set_active(false);
}

void GamePlayManager::hide_cross_hair() {
    if (CanvasGroupManager* c = CrossHair.get()) c->DeactiveGroup();
}

void GamePlayManager::show_cross_hair() {
    if (CanvasGroupManager* c = CrossHair.get()) c->ActivateGroup();
}

// ----- pause ----------------------------------------------------------------------------------

void GamePlayManager::Pause() {
    if (GameDone) return;  // the end panels have their own ways out; a freeze would stop their delays
    hide_cross_hair();
    audio::set_paused(true);
    EnablePanel(kPausePanel);
    invoke("TimeScale_0", kFreezeDelay);
}

void GamePlayManager::TimeScale_0() { time().set_time_scale(0.f); }

// The mission ends while the pause panel is up (inside the half second before the freeze, or
// after it): the end wins. The freeze is dropped, the world runs again so that the end panel and
// the results follow on time, and the pause panel goes at once.
void GamePlayManager::end_pause() {
    cancel_invoke("TimeScale_0");
    end_health_offer();
    if (!panel_showing(kPausePanel)) return;
    if (time().time_scale() == 0.f) time().set_time_scale(1.f);
    if (GameObject* p = panel(kPausePanel)) p->set_active(false);
}

// The health offer holds the world still while it is up; whichever way it goes (the refill, giving
// up, an end of the mission) the world runs again and the offer's panel goes.
void GamePlayManager::end_health_offer() {
    // A scene without the offer's panel never froze for it (and its absence is reported where the
    // panel is shown).
    if (kRewardedPanel >= static_cast<int>(Panel_Refrences.size())) return;
    GameObject* offer = Panel_Refrences[static_cast<std::size_t>(kRewardedPanel)].get();
    if (!offer || !offer->active_in_hierarchy()) return;
    time().set_time_scale(1.f);
    offer->set_active(false);
}

void GamePlayManager::Resume() {
    show_cross_hair();
    audio::set_paused(sound_off(""));
    cancel_invoke("TimeScale_0");
    time().set_time_scale(1.f);
    DisableAllPanel();
}

// ----- leaving the mission ----------------------------------------------------------------------

void GamePlayManager::Restart() {
    time().set_time_scale(1.f);
    Store& s = store();
    if (s.get_int(keys::Mode, 0) == static_cast<std::int32_t>(Mode::Campaign) && s.get_int(keys::CurrentLevel, 0) == 5) {
        // The menu restarts level 5 by itself when it finds the flag.
        if (AlwaysActive* flags = AlwaysActive::Instance())
            flags->Fix = true;
        else
            log("no AlwaysActive to carry the restart of campaign level 5: the loading scene leads to the menu");
        engine().load_scene(scenes::Loading);
        return;
    }
    engine().load_scene(engine().active_scene_index());
}

void GamePlayManager::Home() {
    time().set_time_scale(1.f);
    if (AlwaysActive* flags = AlwaysActive::Instance()) flags->ComingFromGamePlay = true;
    engine().load_scene(scenes::Menu);
}

void GamePlayManager::Next() {
    LoadLevelSelection* selection = LoadLevelSelection::Instance();
    if (!selection) {
        log("no LoadLevelSelection in the loaded scenes: the next mission is not started");
        return;
    }
    selection->loadLevel = true;
    time().set_time_scale(1.f);
    Store& s = store();
    s.set_int(keys::CurrentLevel, clamp_to_range(keys::CurrentLevel, std::int64_t{s.get_int(keys::CurrentLevel, 0)} + 1));
    engine().load_scene(scenes::Loading);
}

// The next scene starts at the normal speed whichever way the mission is left (a pause may have
// frozen it, and the loading scene's hand-over counts game time).
void GamePlayManager::LoadScene(int index) {
    time().set_time_scale(1.f);
    engine().load_scene(index);
}

// ----- end of the mission -------------------------------------------------------------------------

void GamePlayManager::GameFailed() {
    if (panel_showing(kCompletePanel)) return;
    end_pause();
    invoke("Stats", kStatsDelayAfterFail);
    if (GameObject* stats = StatsPanel.get(); stats && stats->transform().child_count() > 0)
        if (auto* sound = stats->transform().children().front()->game_object().get_component<SoundSource>())
            sound->mute = true;
    GameDone = true;
    hide_cross_hair();
    EnablePanel(kFailPanel);
    audio::set_paused(true);
}

void GamePlayManager::GameComplete() {
    if (panel_showing(kFailPanel)) return;
    end_pause();
    IsCompleted = true;
    audio::set_paused(true);
    hide_cross_hair();
    GameDone = true;
    invoke("Complete", kCompletePanelDelay);
    invoke("Stats", kStatsDelayAfterComplete);

    // The unlock, the reward and the flag land together or not at all: a kill between them must
    // not leave a mission unlocked without its reward. A failed batch is logged by the store and
    // changes nothing; the panels come as scheduled.
    Store& s = store();
    Store::Batch batch(s);
    const Payment paid = write_completion();
    if (!batch.commit()) return;
    EarnedCoins += paid.coins;
    EarnedXp += paid.xp;
}

GamePlayManager::Payment GamePlayManager::write_completion() {
    Store& s = store();
    const auto flat = [](Mode mode, std::int32_t selection) {
        if (!unlock_next(mode, selection)) return Payment{};
        add_coins(kFlatReward);
        return Payment{kFlatReward, 0.f};
    };
    switch (s.get_int(keys::Mode, 0)) {
        case static_cast<std::int32_t>(Mode::Campaign): {
            const std::int32_t level = s.get_int(keys::CurrentLevel, 0);
            const Payment paid = unlock_next(Mode::Campaign, level) ? pay_campaign_reward() : Payment{};
            if (level == 4) s.set_string(keys::ChallegeUnlock, keys::Done);
            return paid;
        }
        case static_cast<std::int32_t>(Mode::Challenge):
            return flat(Mode::Challenge, s.get_int(keys::CurrentChallenge, 0));
        case static_cast<std::int32_t>(Mode::Still):
            return flat(Mode::Still, s.get_int(keys::CurrentStillLevel, 0));
        case static_cast<std::int32_t>(Mode::Zombie):
            return flat(Mode::Zombie, s.get_int(keys::CurrentZombieLevel, 0));
        default:
            return {};
    }
}

// The entry of the level number cached at creation, which may differ from the stored one.
GamePlayManager::Payment GamePlayManager::pay_campaign_reward() {
    const Rewards* table = RewardData.get();
    if (!table) {
        logf("'{}': no reward table; level {} pays nothing", game_object().name(), CurrentLevel);
        return {};
    }
    const Rewards::Data* entry = table->entry(reward_index(Mode::Campaign, CurrentLevel));
    if (!entry) return {};
    Store& s = store();
    add_coins(entry->BonusReward);
    s.set_float(keys::CurrentXP, clamp_to_range(keys::CurrentXP, s.get_float(keys::CurrentXP, 0.f) + entry->Xp));
    return {entry->BonusReward, entry->Xp};
}

void GamePlayManager::Complete() { EnablePanel(kCompletePanel); }

// The results show alone: the end panel under them (completion or failure) stays active, since
// the end rules ask whether it is showing, but is drawn no more and takes no taps.
void GamePlayManager::Stats() {
    for (int index : {kCompletePanel, kFailPanel})
        if (panel_showing(index)) hide_under_results(*panel(index));
    if (GameObject* stats = StatsPanel.get()) stats->set_active(true);
}

void GamePlayManager::hide_under_results(GameObject& end_panel) {
    auto* group = end_panel.get_component<UiGroup>();
    if (!group) group = end_panel.add_component<UiGroup>();
    group->set_alpha(0.f);
    group->interactable = false;
    group->blocks_raycasts = false;
}

// ----- the health offer ---------------------------------------------------------------------------

// The offer stops the world at once: the enemies do not shoot a player who is reading it, and the
// player's gun (which rests at time scale 0) neither fires nor reloads behind it.
void GamePlayManager::ShowRewarded() {
    hide_cross_hair();
    audio::set_paused(true);
    cancel_invoke("TimeScale_0");
    EnablePanel(kRewardedPanel);
    time().set_time_scale(0.f);
}

void GamePlayManager::GiveHealth() {
    show_cross_hair();
    if (auto* body = engine().find_object_of_type<PlayerAgent>()) body->hitPoints = kFullHealth;
    audio::set_paused(sound_off(""));
    end_health_offer();
}

void GamePlayManager::RewadedResume() {}

void GamePlayManager::Skip() { IsSkipped = true; }

}  // namespace vt::game
