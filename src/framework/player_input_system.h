#pragma once
// Rebuilds the player's input at the start of every frame, after the engine has read its input
// source and before any per-frame callback: first the on-screen controls hand in what the
// fingers do, then every enabled InputState takes the keyboard, the mouse and those hand-ins.
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/engine_system.h"
#include "engine/core/math.h"

namespace vt {

class InputState;

// An on-screen control: reads the touches of this frame and hands its part to an InputState.
class OnScreenControl {
public:
    virtual ~OnScreenControl() = default;
    virtual void read_touches() = 0;
    // Whether a finger landing here is taken by a button (the look area leaves it alone).
    virtual bool covers_point(Vec2) const { return false; }
};

class PlayerInputSystem : public EngineSystem {
public:
    // The engine's system, added after its InputSystem (which is added first when missing).
    static PlayerInputSystem& ensure(Engine& e = engine());

    void add(InputState& state);
    void remove(InputState& state);
    void add(OnScreenControl& control);
    void remove(OnScreenControl& control);

    // Whether any control that takes fingers as a button covers this screen point.
    bool on_button(Vec2 screen_point) const;

    void frame_begin() override;

private:
    std::vector<InputState*> states_;
    std::vector<OnScreenControl*> controls_;
};

}  // namespace vt
