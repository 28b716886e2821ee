/*
 * Gathers what code asks for between frames and hands it over when poll fills a snapshot. Held
 * keys, held buttons and set axes carry on from poll to poll, while taps, pointer movement and
 * scrolling pile up until the next poll takes them and starts afresh. Touches follow a small life
 * cycle of their own, which poll moves on once it has reported them.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>

namespace vt {

void ScriptedInput::hold_key(KeyCode k) { held_.set(static_cast<size_t>(k)); }
void ScriptedInput::release_key(KeyCode k) { held_.reset(static_cast<size_t>(k)); }
void ScriptedInput::tap_key(KeyCode k) { taps_.set(static_cast<size_t>(k)); }

ScriptedInput::Named* ScriptedInput::find(std::vector<Named>& list, std::string_view name) {
    for (Named& n : list)
        if (n.name == name) return &n;
    return nullptr;
}

void ScriptedInput::set(std::vector<Named>& list, std::string_view name, float value, bool once) {
    if (Named* n = find(list, name)) {
        n->value = value;
        // A tap on a button already held leaves once at false (false && true), so the hold goes
        // on. A spent entry counts as gone, so there the new call decides alone.
        n->once = n->spent ? once : n->once && once;  // a hold outlasts a tap
        n->spent = false;
        return;
    }
    list.push_back(Named{std::string(name), value, once});
}

void ScriptedInput::drop(std::vector<Named>& list, std::string_view name) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Named& n) { return n.name == name; }), list.end());
}

void ScriptedInput::hold_button(std::string_view name) { set(buttons_, name, 1, false); }
void ScriptedInput::release_button(std::string_view name) { drop(buttons_, name); }
void ScriptedInput::tap_button(std::string_view name) { set(buttons_, name, 1, true); }
void ScriptedInput::set_axis(std::string_view name, float value) { set(axes_, name, value, false); }
void ScriptedInput::clear_axis(std::string_view name) { drop(axes_, name); }

void ScriptedInput::set_pointer(Vec2 position) {
    // Adds up rather than overwrites: from 0 to 10 and then to 4 before a poll reports 10 - 6 = 4,
    // the net move.
    pointer_delta_ += position - pointer_;
    pointer_ = position;
}

void ScriptedInput::move_pointer(Vec2 delta) {
    pointer_ += delta;
    pointer_delta_ += delta;
}

void ScriptedInput::scroll(float steps) { scroll_ += steps; }

void ScriptedInput::touch_begin(int id, Vec2 position) {
    // An id used again replaces its old touch, even an ended one not yet reported. Going first,
    // this also frees a place before the limit is tested.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; }),
                   touches_.end());
    if (static_cast<int>(touches_.size()) >= InputSnapshot::kMaxTouches) return;
    touches_.push_back(Touch{id, position, Vec2(0.0f), TouchPhase::began});
}

void ScriptedInput::touch_move(int id, Vec2 position) {
    for (Touch& t : touches_)
        if (t.id == id && t.phase != TouchPhase::ended) {
            t.delta += position - t.position;
            t.position = position;
            // A touch that began since the last poll stays at began, so its start is reported even
            // if it has already moved.
            if (t.phase != TouchPhase::began) t.phase = TouchPhase::moved;
        }
}

void ScriptedInput::touch_end(int id) {
    // Only marked here; poll removes the touch after reporting its end.
    for (Touch& t : touches_)
        if (t.id == id) t.phase = TouchPhase::ended;
}

void ScriptedInput::reset() {
    held_.reset();
    taps_.reset();
    buttons_.clear();
    axes_.clear();
    pointer_delta_ = Vec2(0.0f);
    scroll_ = 0;
    // Touches end rather than vanish, so the next poll still reports their release. The pointer
    // keeps its position.
    for (Touch& t : touches_) t.phase = TouchPhase::ended;
}

void ScriptedInput::poll(InputSnapshot& out) {
    // A key both held and tapped stays down afterwards, as only the taps are cleared.
    out.keys = held_ | taps_;
    taps_.reset();
    out.pointer = pointer_;
    out.pointer_delta = pointer_delta_;
    pointer_delta_ = Vec2(0.0f);
    out.scroll = scroll_;
    scroll_ = 0;
    // Taps reported last time go now, not then: the snapshot's names point into this list.
    buttons_.erase(std::remove_if(buttons_.begin(), buttons_.end(), [](const Named& n) { return n.spent; }),
                   buttons_.end());
    for (Named& n : buttons_) {
        out.buttons.push_back(NamedInput{n.name, n.value});
        // Set after reporting, so a tap's name stays in the list until the next poll. Holds have
        // once false and are never spent.
        n.spent = n.once;
    }
    for (const Named& n : axes_) out.axes.push_back(NamedInput{n.name, n.value});
    out.touch_count = 0;
    for (const Touch& t : touches_)
        if (out.touch_count < InputSnapshot::kMaxTouches) out.touches[static_cast<size_t>(out.touch_count++)] = t;
    // What was reported moves on: new and moved touches rest, ended ones go.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const Touch& t) { return t.phase == TouchPhase::ended; }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::stationary;
        t.delta = Vec2(0.0f);
    }
}

}  // namespace vt
