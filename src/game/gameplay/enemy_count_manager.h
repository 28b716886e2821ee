#pragma once
// Counts the deaths of the mission's listed targets and completes the mission one second of game
// time after the last of them. Deaths are not detected here: each target's death event (bound in
// the scene) calls one of the kill handlers. The counter shows remaining/total ("3/3", then "2/3",
// "1/3"; the last kill leaves it at "1/3"). Bonus kills of unlisted enemies count for the
// statistics only.
//
// Completion is scheduled when the count equals the number of listed targets exactly, at a check
// made by a kill handler: a count that passes the total without being equal to it at a check never
// completes, and an empty list never completes.
//
// In still missions each listed kill also arms the slow-motion finish a second later when one
// listed target is left (ActionCamEvent).
#include <cstdint>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/ref.h"
#include "engine/reflect/scene_event.h"
#include "engine/ui/text.h"
#include "game/gameplay/stats_controller.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game {

class EnemyCountManager : public ZU::ZU_Behaviour {
public:
    static constexpr float kCompletionDelay = 1.f;
    static constexpr float kActionCamDelay = 1.f;

    Ref<Text> DebugText;
    std::vector<Ref<GameObject>> AllEnemy;
    SceneEvent CompleteAction;
    std::int32_t TotalEnemyToKill = 0;
    std::int32_t CurrentlyKilled = 0;
    std::int32_t BonusKills = 0;
    std::int32_t RemainingEnemies = 0;
    Ref<StatsController> Stats;  // the statistics on the same object

    void EnemyGotKillHandler();
    // As EnemyGotKillHandler, and activates the listed target after the one just killed (skipped
    // when there is none or it was destroyed).
    void EnemyGotKillHandlerWithNextOn();
    void BonusGotKill();
    void CheckCompletion();
    void ShowPanel();
    // Still missions, one second after each listed kill: with one listed target left, arms the
    // slow-motion finish and aims it at the last listed target still alive (a body stays a while
    // after death), or, when none is, at the last that still exists.
    void ActionCamEvent();

    void awake() override;
    void on_enable() override;

    BOOST_DESCRIBE_CLASS(EnemyCountManager, (ZU::ZU_Behaviour),
                         (DebugText, AllEnemy, CompleteAction, TotalEnemyToKill, CurrentlyKilled, BonusKills,
                          RemainingEnemies, Stats, EnemyGotKillHandler, EnemyGotKillHandlerWithNextOn, BonusGotKill,
                          CheckCompletion, ShowPanel, ActionCamEvent),
                         (), ())

private:
    void count_listed_kill();
    void after_listed_kill();
    void show_remaining();
};

}  // namespace vt::game
