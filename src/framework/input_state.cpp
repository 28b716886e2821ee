/*
 * Merges keyboard, mouse and on-screen input into one set of values per frame. Touch hand-ins
 * gather until rebuild() takes them, adds keys and mouse, bounds the movement and clears them;
 * publish() then copies the action states into the public fields. A press is the difference
 * between held_ and was_held_, so a second rebuild() in the same frame would wipe out the action
 * presses of the first.
 */
#include "framework/input_state.h"

#include <cmath>

#include "engine/input/input_system.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/event_system.h"
#include "framework/input_bindings.h"
#include "framework/player_input_system.h"

namespace vt {

VT_COMPONENT(InputState, "InputState");

namespace {
bool is_pointer_key(KeyCode k) {
    return static_cast<int>(k) >= static_cast<int>(KeyCode::mouse0) && static_cast<int>(k) <= static_cast<int>(KeyCode::mouse0) + 4;
}
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
float key_axis(const InputSystem& in, KeyCode negative, KeyCode positive) {
    return (in.key(positive) ? 1.f : 0.f) - (in.key(negative) ? 1.f : 0.f);
}
}  // namespace

void InputState::on_enable() { PlayerInputSystem::ensure().add(*this); }
void InputState::on_disable() {
    if (auto* sys = engine().system<PlayerInputSystem>()) sys->remove(*this);
    // With both arrays cleared, a key still down when the component is enabled again counts as a
    // new press at the next rebuild.
    held_.fill(false);
    was_held_.fill(false);
    touch_held_.fill(false);
    touch_move_ = touch_look_ = Vec2(0.f);
    publish();
    // publish() does not write these two, since neither comes from the action table.
    previousWeaponPressed = false;
    slotPressed = 0;
}

void InputState::add_touch_move(Vec2 amount) {
    if (finite(amount)) touch_move_ += amount;
}
void InputState::add_touch_look(Vec2 degrees) {
    if (finite(degrees)) touch_look_ += degrees;
}
void InputState::hold_touch(PlayerAction a) {
    if (a != PlayerAction::count) touch_held_[index(a)] = true;
}

void InputState::rebuild() {
    bool scroll_up = false, scroll_down = false;
    slotPressed = 0;
    was_held_ = held_;
    // A touch hold lasts for one rebuild, so a control must call hold_touch() every frame to keep
    // its action held.
    held_ = touch_held_;
    Vec2 move = touch_move_;
    Vec2 look = touch_look_;

    if (useKeyboard) {
        if (auto* in = engine().system<InputSystem>()) {
            // A click that went down on a button of the interface (pause, start) is the button's:
            // the mouse's buttons do not fire or aim until it is let go.
            const EventSystem* ui = find_event_system();
            const bool pointer_taken = ui && ui->pointer_on_button(0);
            for (const ActionKey& b : default_action_keys())
                if (in->key(b.key) && !(pointer_taken && is_pointer_key(b.key))) held_[index(b.action)] = true;
            // The lowest number wins: with 2 and 5 pressed in the same frame, slotPressed is 2.
            for (int slot = 1; slot <= 9 && slotPressed == 0; ++slot)
                if (in->key_pressed(static_cast<KeyCode>(static_cast<int>(KeyCode::alpha0) + slot))) slotPressed = slot;
            const float scroll = in->scroll();
            scroll_up = std::isfinite(scroll) && scroll > 0;
            scroll_down = std::isfinite(scroll) && scroll < 0;
            const MoveKeys& k = kDefaultMoveKeys;
            move += Vec2(key_axis(*in, k.left, k.right), key_axis(*in, k.back, k.forward));
            // A finger on the screen also moves the pointer; only a mouse turns the view this way.
            if (in->touch_count() == 0) {
                Vec2 d = in->pointer_delta();
                if (finite(d)) look += Vec2(d.x, d.y) * mouseDegreesPerPixel;
            }
        }
    }
    // Finite amounts can still add up to infinity, so the sums are tested again.
    if (!finite(move)) move = Vec2(0.f);
    if (!finite(look)) look = Vec2(0.f);
    // Stick and keys add up before the limit: 0.6 from the stick plus 1 from a key gives 1. Each
    // axis is limited alone, so a diagonal can be longer than 1.
    moveX = clamp(move.x, -1.f, 1.f);
    moveY = clamp(move.y, -1.f, 1.f);
    lookX = look.x;
    lookY = look.y;

    touch_held_.fill(false);
    touch_move_ = touch_look_ = Vec2(0.f);
    publish();
    // Has to follow publish(), which overwrites nextWeaponPressed with the key's state and would
    // lose the scroll.
    nextWeaponPressed = nextWeaponPressed || scroll_up;
    previousWeaponPressed = scroll_down;
}

void InputState::publish() {
    fireHeld = held(PlayerAction::fire);
    firePressed = pressed(PlayerAction::fire);
    zoomHeld = held(PlayerAction::zoom);
    zoomPressed = pressed(PlayerAction::zoom);
    reloadPressed = pressed(PlayerAction::reload);
    sprintHeld = held(PlayerAction::sprint);
    crouchPressed = pressed(PlayerAction::crouch);
    jumpPressed = pressed(PlayerAction::jump);
    meleePressed = pressed(PlayerAction::melee);
    grenadeHeld = held(PlayerAction::grenade);
    grenadePressed = pressed(PlayerAction::grenade);
    fireModePressed = pressed(PlayerAction::fire_mode);
    fireModeAltPressed = pressed(PlayerAction::fire_mode_alt);
    lightPressed = pressed(PlayerAction::light);
    nextWeaponPressed = pressed(PlayerAction::next_weapon);
}

}  // namespace vt
