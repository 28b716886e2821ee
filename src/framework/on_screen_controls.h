#pragma once
// The phone's controls, drawn on a screen canvas inside the control group. Each reads the touches
// of the frame before the player's input is rebuilt and hands its part to an InputState, exactly
// as the keyboard's keys would:
// - OnScreenStick: a finger that lands in its rectangle owns it until lifted; the offset from the
//   landing point, over `radius` pixels (clamped to length 1), is the move amount;
// - OnScreenLookArea: a finger that lands in its rectangle (and on no button) turns the view by its
//   movement × `degreesPerPixel` (per point: the movement in pixels over the screen's pixel
//   density);
// - OnScreenButton: held while any finger is on it; `action` names what it holds. While held, the
//   Image on its object (its backplate) takes `pressedColor`, and its own colour again when let go.
// A control under a group that is not interactable (the controls hidden) takes no touches and lets
// go of the finger it had.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "framework/input_state.h"
#include "framework/player_input_system.h"

namespace vt {

class RectLayout;
struct Touch;

// The part the three share: the target input state and the rectangle test.
class OnScreenControlBase : public Behaviour, public OnScreenControl {
public:
    Ref<InputState> input;   // none: the first in the scene

    void on_enable() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(OnScreenControlBase, (), (input), (), ())

protected:
    InputState* target();
    bool usable() const;   // active, enabled and interactable
    bool contains(Vec2 screen_point) const;
    // Whether a finger landing at this point may become this control's finger.
    virtual bool accepts_landing(Vec2) const { return true; }
    // Follows this control's finger: the touch of it this frame, taking a new finger that lands
    // in the rectangle when it has none (`just_landed` then true); nullptr when no finger is on it.
    const Touch* track_finger(int& finger, bool& just_landed) const;
};

class OnScreenStick : public OnScreenControlBase {
public:
    float radius = 80.f;     // pixels of finger travel for a full deflection

    void read_touches() override;
    Vec2 deflection() const { return deflection_; }

    BOOST_DESCRIBE_CLASS(OnScreenStick, (OnScreenControlBase), (radius), (), ())

private:
    int finger_ = -1;
    Vec2 origin_{0.f};
    Vec2 deflection_{0.f};
};

class OnScreenLookArea : public OnScreenControlBase {
public:
    float degreesPerPixel = 0.2f;

    void read_touches() override;
    bool accepts_landing(Vec2 screen_point) const override;

    BOOST_DESCRIBE_CLASS(OnScreenLookArea, (OnScreenControlBase), (degreesPerPixel), (), ())

private:
    int finger_ = -1;
};

class OnScreenButton : public OnScreenControlBase {
public:
    PlayerAction action = PlayerAction::fire;
    Color pressedColor{0.949f, 0.655f, 0.106f, 0.7f};  // the backplate while held

    void read_touches() override;
    bool held() const { return held_; }
    bool covers_point(Vec2 screen_point) const override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(OnScreenButton, (OnScreenControlBase), (action, pressedColor), (), ())

private:
    void show_held(bool held);

    bool held_ = false;
    bool shown_held_ = false;
    Color rest_color_{0.f};
};

}  // namespace vt
