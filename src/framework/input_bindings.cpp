/*
 * Supplies the constant table that InputState::rebuild() walks to turn keys that are down into
 * held actions.
 */
#include "framework/input_bindings.h"

#include <array>

namespace vt {

namespace {
// An action may have several rows, as sprint does: the reader only ever sets the held flag, so
// either shift key is enough.
constexpr std::array kActionKeys{
    ActionKey{PlayerAction::fire, KeyCode::mouse0},         ActionKey{PlayerAction::zoom, KeyCode::mouse1},
    ActionKey{PlayerAction::reload, KeyCode::r},            ActionKey{PlayerAction::sprint, KeyCode::left_shift},
    ActionKey{PlayerAction::sprint, KeyCode::right_shift},  ActionKey{PlayerAction::crouch, KeyCode::c},
    ActionKey{PlayerAction::jump, KeyCode::space},          ActionKey{PlayerAction::melee, KeyCode::f},
    ActionKey{PlayerAction::grenade, KeyCode::g},           ActionKey{PlayerAction::fire_mode, KeyCode::b},
    ActionKey{PlayerAction::fire_mode_alt, KeyCode::v},     ActionKey{PlayerAction::light, KeyCode::l},
    ActionKey{PlayerAction::next_weapon, KeyCode::q},
};
}  // namespace

// The span views static storage, so callers may keep it.
std::span<const ActionKey> default_action_keys() { return kActionKeys; }

}  // namespace vt
