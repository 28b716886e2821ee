#pragma once
// What the player asks for this frame, in the game's own terms: move and look amounts and the
// pressed/held state of every action. Two routes feed it and they are equal: the keyboard and
// mouse through the binding table (input_bindings.h), and the on-screen controls, which hand in
// their stick, drag and button state before the frame's callbacks run. "Pressed" is true on the
// one frame an action goes from released to held, by either route; "held" is the level.
//
// The state is rebuilt at the start of every frame, before any per-frame callback, so every
// reader in a frame sees the same values (see PlayerInputSystem).
#include <array>
#include <cstdint>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vt {

enum class PlayerAction : std::uint8_t {
    fire, zoom, reload, sprint, crouch, jump, melee, grenade, fire_mode, fire_mode_alt, light, next_weapon,
    count
};
BOOST_DESCRIBE_ENUM(PlayerAction, fire, zoom, reload, sprint, crouch, jump, melee, grenade, fire_mode,
                    fire_mode_alt, light, next_weapon, count)

inline constexpr int kPlayerActionCount = static_cast<int>(PlayerAction::count);

class InputState : public Behaviour {
public:
    // --- settings -----------------------------------------------------------------------------
    bool useKeyboard = true;         // read the keyboard and mouse through the binding table
    float mouseDegreesPerPixel = 0.15f;

    // --- this frame (read by the walker, the look, the weapon) --------------------------------
    float moveX = 0;    // strafe, -1 (left) .. 1 (right)
    float moveY = 0;    // forward, -1 (back) .. 1 (forward)
    float lookX = 0;    // degrees to turn right this frame
    float lookY = 0;    // degrees to look up this frame

    bool fireHeld = false, firePressed = false;
    bool zoomHeld = false, zoomPressed = false;
    bool reloadPressed = false;
    bool sprintHeld = false;
    bool crouchPressed = false;
    bool jumpPressed = false;
    bool meleePressed = false;
    bool grenadeHeld = false, grenadePressed = false;
    bool fireModePressed = false;
    bool fireModeAltPressed = false;  // the second fire-mode button
    bool lightPressed = false;
    bool nextWeaponPressed = false;
    bool previousWeaponPressed = false;  // scroll down
    int slotPressed = 0;                 // a number key pressed this frame (1..9), 0: none

    bool held(PlayerAction a) const { return held_[index(a)]; }
    bool pressed(PlayerAction a) const { return held_[index(a)] && !was_held_[index(a)]; }

    // --- the on-screen controls' route (valid for the next rebuild) ---------------------------
    // Adds a stick deflection (each axis -1..1); non-finite values are ignored.
    void add_touch_move(Vec2 amount);
    // Adds a turn in degrees (x right, y up); non-finite values are ignored.
    void add_touch_look(Vec2 degrees);
    void hold_touch(PlayerAction a);

    // Rebuilds this frame's state from the keyboard/mouse and the on-screen controls' hand-ins,
    // then clears the hand-ins. PlayerInputSystem calls it at the start of every frame.
    void rebuild();

    void on_enable() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(InputState, (),
                         (useKeyboard, mouseDegreesPerPixel, moveX, moveY, lookX, lookY, fireHeld, firePressed,
                          zoomHeld, zoomPressed, reloadPressed, sprintHeld, crouchPressed, jumpPressed, meleePressed,
                          grenadeHeld, grenadePressed, fireModePressed, fireModeAltPressed, lightPressed,
                          nextWeaponPressed, previousWeaponPressed, slotPressed),
                         (), ())

private:
    static int index(PlayerAction a) { return static_cast<int>(a); }
    void publish();

    std::array<bool, kPlayerActionCount> held_{};
    std::array<bool, kPlayerActionCount> was_held_{};
    std::array<bool, kPlayerActionCount> touch_held_{};
    Vec2 touch_move_{0.f};
    Vec2 touch_look_{0.f};
};

}  // namespace vt
