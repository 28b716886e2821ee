/*
 * Keeps the tally by count alone: a kill handler is not told who died. Both handlers raise the
 * count first, then store the remaining number, check for completion and refresh the label. In
 * still missions ActionCamEvent reads that remaining number later and passes a target to
 * FreezeScene.
 */
#include "game/gameplay/enemy_count_manager.h"

#include <string>

#include "ai/ai_health.h"
#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/number_text.h"
#include "engine/storage/store.h"
#include "game/gameplay/freeze_scene.h"
#include "game/gameplay/play_action_cam.h"
#include "game/gameplay/stats_controller.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(EnemyCountManager, "EnemyCountManager");

void EnemyCountManager::awake() {
    // Entries are counted by list size, so an empty reference also adds to the kills needed.
    TotalEnemyToKill = static_cast<std::int32_t>(AllEnemy.size());
    CurrentlyKilled = 0;
    if (TotalEnemyToKill > 0) show_remaining();
    Stats = game_object().get_component<StatsController>();
}

void EnemyCountManager::on_enable() { Stats = game_object().get_component<StatsController>(); }

void EnemyCountManager::EnemyGotKillHandler() {
    count_listed_kill();
    after_listed_kill();
}

void EnemyCountManager::EnemyGotKillHandlerWithNextOn() {
    count_listed_kill();
    // The count after the kill is the index of the next target: with 3 listed, the first kill
    // activates AllEnemy[1], and the third gives 3, past the end, so nothing is activated. This
    // holds whichever target died.
    const auto next = static_cast<std::size_t>(CurrentlyKilled);
    if (next < AllEnemy.size())
        if (GameObject* target = AllEnemy[next].get()) target->set_active(true);
    after_listed_kill();
}

void EnemyCountManager::BonusGotKill() {
    BonusKills += 1;
    if (StatsController* stats = Stats.get()) stats->KillEvent();
}

void EnemyCountManager::CheckCompletion() {
    if (TotalEnemyToKill == CurrentlyKilled) invoke("ShowPanel", kCompletionDelay);
}

void EnemyCountManager::ShowPanel() { CompleteAction.invoke(); }

void EnemyCountManager::ActionCamEvent() {
    // Judged when the delay is over, not at the kill: if the last target also died within that
    // second, 0 are left and nothing is armed.
    if (RemainingEnemies != 1) return;
    if (PlayActionCam* flags = PlayActionCam::Instance()) {
        flags->ActionCam = true;
        flags->FirstBullet = true;
    }
    FreezeScene* finish = FreezeScene::Instance();
    if (!finish) return;
    // Bodies stay a while after death, so the last listed target that exists may be a body: the
    // finish goes to the last one still alive, and only when none is to the last that exists.
    GameObject* living = nullptr;
    GameObject* existing = nullptr;
    for (const Ref<GameObject>& target : AllEnemy) {
        GameObject* t = target.get();
        if (!t) continue;
        existing = t;
        const AiHealth* health = t->get_component<AiHealth>();
        // A target without AiHealth counts as living. Later entries replace earlier ones, so the
        // last in list order wins.
        if (!health || !health->dead()) living = t;
    }
    if (GameObject* chosen = living ? living : existing) finish->TargetEnemy = chosen;
}

void EnemyCountManager::count_listed_kill() {
    CurrentlyKilled += 1;
    if (StatsController* stats = Stats.get()) stats->KillEvent();
}

void EnemyCountManager::after_listed_kill() {
    RemainingEnemies = TotalEnemyToKill - CurrentlyKilled;
    CheckCompletion();
    if (TotalEnemyToKill - CurrentlyKilled > 0) show_remaining();
    if (store().get_int(keys::Mode, 0) == static_cast<int>(Mode::Still)) invoke("ActionCamEvent", kActionCamDelay);
}

void EnemyCountManager::show_remaining() {
    Text* label = DebugText.get();
    if (!label) return;
    std::string line = number_text(TotalEnemyToKill - CurrentlyKilled);
    line += '/';
    append_number_text(line, TotalEnemyToKill);
    label->set_text(line);
}

}  // namespace vt::game
