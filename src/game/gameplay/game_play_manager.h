#pragma once
// The mission's end states and in-game menus: pause and resume, failure, completion with its
// rewards and unlocks (the only place that pays and unlocks), the rewarded offer that refills the
// player's health, the delayed results panel, and the ways out of a mission.
//
// Panels (Panel_Refrences, one shown at a time): 0 pause, 1 completion, 2 failure, 3 the health
// offer. Completion shows panel 1 after 0.5 s and the results panel after 3 s; failure shows
// panel 2 at once and the results panel after 2.95 s. The results show alone: the end panel stays
// active under them (the end rules read it) but is no longer drawn and lets taps through. Pausing shows panel 0 at once and freezes
// the game (time scale 0) half a second later, unless resumed first. All delays count game time.
// A mission that ends while the pause panel is up ends at once: the pause panel goes, the freeze
// is dropped and the end panel and results follow on time. Once ended, a mission is not paused.
// The health offer (panel 3) freezes the game at once while it is up; the refill (GiveHealth)
// closes it and lets the game run again, and so does any end of the mission (giving up fails it).
//
// The manager also puts the mission's rules on the player's body (see player_damage_rule.h): when
// it is created it sets them for every PlayerAgent, including bodies that appear later.
#include <cstdint>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/ref.h"
#include "engine/reflect/field_types.h"
#include "game/gameplay/rewards.h"
#include "game/scripting/canvas_group_manager.h"
#include "game/scripting/zu_attributes.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game {

class GamePlayManager : public ZU::ZU_Behaviour {
public:
    static constexpr int kPausePanel = 0;
    static constexpr int kCompletePanel = 1;
    static constexpr int kFailPanel = 2;
    static constexpr int kRewardedPanel = 3;
    static constexpr float kFreezeDelay = 0.5f;
    static constexpr float kCompletePanelDelay = 0.5f;
    static constexpr float kStatsDelayAfterComplete = 3.f;
    static constexpr float kStatsDelayAfterFail = 2.95f;
    static constexpr float kFullHealth = 120.f;
    static constexpr std::int32_t kFlatReward = 1000;

    std::vector<Ref<GameObject>> Panel_Refrences;
    Ref<CanvasGroupManager> CrossHair;
    Ref<Rewards> RewardData;
    Ref<GameObject> StatsPanel;  // its first child carries the results' sound source
    Ref<GameObject> SkipButton;
    Ref<GameObject> Continue;
    std::int32_t CurrentLevel = 0;  // "CurrentLevel" as read when created: the campaign reward index + 1
    LayerMask ActionCamLayerMask;
    bool GameDone = false;     // the mission ended (failed or completed); the player takes no damage
    bool IsSkipped = false;
    bool IsCompleted = false;
    // What this mission's completion paid into the store (coins, experience): 0 until then, and 0
    // for a mission completed before (its reward is paid the first time only). The results show it.
    std::int64_t EarnedCoins = 0;
    float EarnedXp = 0.f;

    // The scene's manager (the cached GlobalRefrence), searched for once when none is cached or
    // the cached one is gone. nullptr when the scene has none.
    static GamePlayManager* Instance();

    void Pause();
    void Resume();
    void Restart();
    void Home();
    void Next();
    void LoadScene(int index);
    void GameFailed();
    void GameComplete();
    void ShowRewarded();
    void GiveHealth();
    void RewadedResume();
    void Skip();
    void EnablePanel(int index);
    void DisableAllPanel();
    void TimeScale_0();
    void Complete();
    void Stats();

    void awake() override;
    void start() override;

    // The inspector's class header.
    static const ZU::ZU_EditorAttributes& EditorAttributes();

    BOOST_DESCRIBE_CLASS(GamePlayManager, (ZU::ZU_Behaviour),
                         (Panel_Refrences, CrossHair, RewardData, StatsPanel, SkipButton, Continue, CurrentLevel,
                          ActionCamLayerMask, GameDone, IsSkipped, IsCompleted, Pause, Resume, Restart, Home, Next,
                          LoadScene, GameFailed, GameComplete, ShowRewarded, GiveHealth, RewadedResume, Skip,
                          EnablePanel, DisableAllPanel, TimeScale_0, Complete, Stats),
                         (), ())

private:
    // The panel at an index, or nullptr: an index outside Panel_Refrences is logged (once per
    // fixed panel, since the failure path runs every frame while the ammunition is out).
    GameObject* panel(int index);
    bool panel_showing(int index);
    void hide_under_results(GameObject& end_panel);
    void end_pause();
    void end_health_offer();
    void hide_cross_hair();
    void show_cross_hair();
    struct Payment {
        std::int64_t coins = 0;
        float xp = 0.f;
    };
    Payment write_completion();
    Payment pay_campaign_reward();

    unsigned missing_reported_ = 0;  // bits of the fixed panels already reported missing
};

}  // namespace vt::game
