/*
 * Rebuilds a list of reachable buttons from the interface's draw list and answers lookups by the
 * text of their calls. refresh must run first; find and find_arg then scan its result in draw list
 * order. The pointers they return point into that list, so the next refresh makes them invalid.
 */
#include "app/autoplay_screen.h"

#include <algorithm>
#include <variant>

#include "engine/core/game_object.h"
#include "engine/reflect/scene_event.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace vt::app {

bool ScreenButton::calls_op(std::string_view op) const {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) {
        // The colon must follow the operation directly, so "SetMode" matches "SetMode" and
        // "SetMode:1" but not a longer name that merely begins with it.
        return c == op || (c.size() > op.size() && c.compare(0, op.size(), op) == 0 && c[op.size()] == ':');
    });
}

bool ScreenButton::calls_op(std::string_view op, int arg) const {
    const std::string wanted = std::string(op) + ":" + std::to_string(arg);
    return std::find(calls.begin(), calls.end(), wanted) != calls.end();
}

void ScreenReader::refresh() {
    buttons_.clear();
    draw_list_.clear();
    EventSystem& events = event_system();
    events.collect_draw_list(draw_list_);
    std::vector<const BoundCall*> bound;
    for (const UiDrawItem& item : draw_list_) {
        if (!item.catches_pointer) continue;
        Button* b = EventSystem::button_of(item.graphic);
        if (!b) continue;
        const Vec2 centre = Vec2((item.corners[0] + item.corners[2]) * 0.5f);
        // Only what a finger on that point would reach: not a button covered by another graphic.
        if (EventSystem::button_of(events.raycast(centre)) != b) continue;
        // Several graphics can lead to the same button; the first that passes the raycast sets its
        // centre, and later ones are dropped.
        if (std::any_of(buttons_.begin(), buttons_.end(), [&](const ScreenButton& s) { return s.button.get() == b; }))
            continue;
        ScreenButton s;
        s.button = b;
        s.centre = centre;
        s.interactable = b->is_interactable();
        s.name = b->game_object().name();
        bound.clear();
        b->on_click.bound().bound_calls(bound);
        for (const BoundCall* call : bound) {
            std::string text(call->name());
            // Only an integer argument becomes part of the text. A call with another kind of
            // argument keeps its bare name, so a lookup by number cannot match it.
            if (const auto* i = std::get_if<std::int32_t>(&call->fixed)) text += ":" + std::to_string(*i);
            s.calls.push_back(std::move(text));
        }
        buttons_.push_back(std::move(s));
    }
}

const ScreenButton* ScreenReader::find(std::string_view op, std::string_view name) const {
    for (const ScreenButton& s : buttons_)
        if (s.calls_op(op) && (name.empty() || s.name == name)) return &s;
    return nullptr;
}

const ScreenButton* ScreenReader::find_arg(std::string_view op, int arg) const {
    for (const ScreenButton& s : buttons_)
        if (s.calls_op(op, arg)) return &s;
    return nullptr;
}

}  // namespace vt::app
