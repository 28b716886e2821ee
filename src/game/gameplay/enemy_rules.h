#pragma once
// The mission's rules on enemy hits and deaths, put on the enemy-AI kit's hooks:
//   - a hit from the player on a head box counts a head hit (StatsController::HeadShotEvent) and,
//     except in still missions, starts the enemy's slow-motion death (which only acts when the
//     hit killed it);
//   - a death from 15 units or more from the player counts a long-range kill, and drives the
//     long-range challenge (StatsController::LongRangeKillCheck).
// Both look the scene's statistics up when they run, so they do nothing in scenes without them.
namespace vt::game {

void attach_enemy_rules();

}  // namespace vt::game
