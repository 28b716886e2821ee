#pragma once
// What the bot sees of the user interface: the buttons drawn this frame where a finger can reach
// them, with their screen centre, whether they take taps, and what their click lists call. The bot
// finds a button as a player does, by what it does: "the button that starts the challenge", "the
// level button named 3".
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/event_system.h"

namespace vt {
class Button;
}  // namespace vt

namespace vt::app {

struct ScreenButton {
    Ref<Button> button;
    Vec2 centre{0.f};          // screen pixels
    bool interactable = false;
    std::string name;          // the button's object name
    // Its designer calls, as "Operation" or "Operation:argument" (an integer argument).
    std::vector<std::string> calls;

    // Whether one of its calls is this operation (with this integer argument, when given).
    bool calls_op(std::string_view op) const;
    bool calls_op(std::string_view op, int arg) const;
};

class ScreenReader {
public:
    // Reads the buttons on screen now: topmost of each, only where the button is what a finger
    // landing on its centre would reach.
    void refresh();

    const std::vector<ScreenButton>& buttons() const { return buttons_; }
    // The first button on screen calling `op` (with `arg`), optionally with this object name;
    // nullptr when none is shown.
    const ScreenButton* find(std::string_view op, std::string_view name = {}) const;
    const ScreenButton* find_arg(std::string_view op, int arg) const;

private:
    std::vector<ScreenButton> buttons_;
    std::vector<UiDrawItem> draw_list_;
};

}  // namespace vt::app
