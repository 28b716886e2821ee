/*
 * Derives a button's tint and its click from the same is_interactable() check, so one that shows
 * the disabled colour also refuses to run its click list.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/click_list_field.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_layout.h"

namespace vt {

VT_COMPONENT(Button, "Button");

bool Button::is_interactable() const {
    return interactable && is_active_and_enabled() && group_state_of(transform()).interactable;
}

Color Button::tint() const {
    if (!is_interactable()) return colors.disabled;
    return pressed_ ? colors.pressed : colors.normal;
}

bool Button::press() {
    if (!is_interactable()) return false;
    // Selecting comes before the click list, so its calls already find this button selected and
    // may select something else.
    event_system().set_selected(&game_object());
    on_click.invoke();
    return true;
}

void Button::awake() { ensure_rect_layout(game_object()); }

}  // namespace vt
