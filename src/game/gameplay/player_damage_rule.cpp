/*
 * Decides for each hit whether its damage counts, from the manager's state and the body's hit
 * points.
 */
#include "game/gameplay/player_damage_rule.h"

#include "engine/device/device.h"
#include "framework/player_agent.h"
#include "game/gameplay/game_play_manager.h"

namespace vt::game {

void attach_damage_rule_to_every_body() { PlayerAgent::set_rule_for_every_body(&player_damage_rule); }

bool player_damage_rule(PlayerAgent& body, float) {
    GamePlayManager* manager = GamePlayManager::Instance();
    if (!manager) return true;
    // Tested before the hit points, so a late hit cannot trigger the offer or failure again.
    if (manager->GameDone) return false;
    if (body.hitPoints >= kLowHealth) return true;
    if (device::online())
        manager->ShowRewarded();
    else
        manager->GameFailed();
    return false;
}

}  // namespace vt::game
