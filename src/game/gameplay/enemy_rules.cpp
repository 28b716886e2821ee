#include "game/gameplay/enemy_rules.h"

#include "ai/ai_health.h"
#include "ai/ai_hit_box.h"
#include "ai/ai_system.h"
#include "engine/storage/store.h"
#include "game/gameplay/stats_controller.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

namespace {

void on_player_hit(AiHitBox& box, float) {
    if (!box.isHeadBox) return;
    if (StatsController* stats = StatsController::Instance()) stats->HeadShotEvent();
    if (store().get_int(keys::Mode, 0) == static_cast<int>(Mode::Still)) return;
    if (AiHealth* health = box.enemy_health()) health->StartSlowMotionDeath();
}

void on_enemy_died(AiHealth&, float player_distance) {
    if (player_distance < 0) return;  // no player in the scene
    if (StatsController* stats = StatsController::Instance()) stats->LongRangeKillCheck(player_distance);
}

// Bodies fall as ragdolls at high graphics quality; at low quality they play their death clip.
bool ragdoll_deaths() { return store().get_int(keys::Quality, 0) != static_cast<int>(QualityCode::Low); }

}  // namespace

void attach_enemy_rules() {
    AiHooks& hooks = ai().hooks;
    hooks.player_hit = &on_player_hit;
    hooks.died = &on_enemy_died;
    hooks.ragdoll_deaths = &ragdoll_deaths;
}

}  // namespace vt::game
