#pragma once
// The keyboard and mouse layout of the player: which key holds which action, and the keys of the
// two move axes. Mouse movement turns the view (while no finger is on the screen).
#include <span>

#include "engine/input/key_code.h"
#include "framework/input_state.h"

namespace vt {

struct ActionKey {
    PlayerAction action;
    KeyCode key;
};

// Left button fire, right button zoom, R reload, shift sprint, C crouch, space jump, F melee,
// G grenade, B fire mode, V second fire mode, L light, Q next weapon. The number keys 1..9 pick
// a weapon slot and the wheel cycles weapons (InputState reads those itself).
std::span<const ActionKey> default_action_keys();

struct MoveKeys {
    KeyCode left = KeyCode::a, right = KeyCode::d, back = KeyCode::s, forward = KeyCode::w;
};
inline constexpr MoveKeys kDefaultMoveKeys{};

}  // namespace vt
