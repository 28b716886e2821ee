#pragma once
// The mission's rule on the player's body. On every hit that reaches a body that is not
// invulnerable, with the scene's GamePlayManager:
//   - the mission has ended (GameDone): the hit does nothing;
//   - 10 hit points or more: the damage is subtracted as usual (it may take them below 10, or
//     below 0: the next hit decides);
//   - fewer than 10: no damage; with a network connection the health offer is shown, without one
//     the mission fails.
// Without a GamePlayManager in the loaded scenes the damage is subtracted as usual.
namespace vt {
class PlayerAgent;
}

namespace vt::game {

inline constexpr float kLowHealth = 10.f;

// Puts the rule on every player body, those made later included (GamePlayManager does this when
// it is created). Bodies outside a mission are unaffected: without a manager the rule lets the
// damage through.
void attach_damage_rule_to_every_body();

// The rule itself: whether this hit's damage is subtracted.
bool player_damage_rule(PlayerAgent& body, float damage);

}  // namespace vt::game
