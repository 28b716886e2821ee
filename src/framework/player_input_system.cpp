/*
 * Keeps two lists of registered objects and walks them once per frame, controls first and input
 * states second. The lists hold plain pointers and own nothing, so an entry must be removed before
 * its object is destroyed.
 */
#include "framework/player_input_system.h"

#include <algorithm>

#include "engine/input/input_system.h"
#include "framework/input_state.h"

namespace vt {

namespace {
template <class T>
void erase_one(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    // An item that is not listed is ignored, so a repeated remove does no harm.
    if (it != list.end()) list.erase(it);
}
}  // namespace

PlayerInputSystem& PlayerInputSystem::ensure(Engine& e) {
    if (auto* s = e.system<PlayerInputSystem>()) return *s;
    InputSystem::ensure(e);
    return e.add_system<PlayerInputSystem>();
}

void PlayerInputSystem::add(InputState& state) {
    // A second add is ignored, which keeps a state from being rebuilt twice in a frame.
    if (std::find(states_.begin(), states_.end(), &state) == states_.end()) states_.push_back(&state);
}
void PlayerInputSystem::remove(InputState& state) { erase_one(states_, &state); }
void PlayerInputSystem::add(OnScreenControl& control) {
    if (std::find(controls_.begin(), controls_.end(), &control) == controls_.end()) controls_.push_back(&control);
}
void PlayerInputSystem::remove(OnScreenControl& control) { erase_one(controls_, &control); }

bool PlayerInputSystem::on_button(Vec2 p) const {
    for (const OnScreenControl* c : controls_)
        if (c->covers_point(p)) return true;
    return false;
}

void PlayerInputSystem::frame_begin() {
    // Two separate loops let every control report before the first state is rebuilt.
    for (OnScreenControl* c : controls_) c->read_touches();
    for (InputState* s : states_) s->rebuild();
}

}  // namespace vt
