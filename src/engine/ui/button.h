#pragma once
// A button: a tap on it (press and release over it, see EventSystem) runs its click list while it
// is interactable. Interactable means its own flag, the button enabled on an active object, and
// every canvas group above it interactable. Its target graphic is tinted by state when drawn.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/click_list.h"

namespace vt {

class Graphic;

struct ButtonColors {
    Color normal{1.f, 1.f, 1.f, 1.f};
    Color pressed{0.78f, 0.78f, 0.78f, 1.f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};
BOOST_DESCRIBE_STRUCT(ButtonColors, (), (normal, pressed, disabled))

class Button : public Behaviour {
public:
    bool interactable = true;
    ClickList on_click;
    Ref<Graphic> target_graphic;
    ButtonColors colors;

    bool is_interactable() const;
    // Held down by a pointer that went down on it.
    bool is_pressed() const { return pressed_; }
    // The tint of its target graphic for the current state.
    Color tint() const;

    // Does what a tap does: when interactable, makes this button the event system's selected
    // object and runs the click list. Returns whether it ran.
    bool press();

    void awake() override;
    void on_disable() override { pressed_ = false; }

    BOOST_DESCRIBE_CLASS(Button, (), (interactable, on_click, target_graphic, colors, press), (), ())

private:
    friend class EventSystem;
    bool pressed_ = false;
};

}  // namespace vt
