/*
 * Turns the frame's touches into movement, view turns and held actions on an InputState. Controls
 * join the PlayerInputSystem when enabled and leave it when disabled. The stick and the look area
 * go through track_finger, which remembers one finger id between frames; the button remembers no
 * finger and tests the touches against its rectangle afresh. Before it claims a finger, the look
 * area asks the system whether the landing point is on a button.
 */
#include "framework/on_screen_controls.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/render_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_group.h"

namespace vt {

VT_COMPONENT(OnScreenControlBase, "OnScreenControlBase");
VT_COMPONENT(OnScreenStick, "OnScreenStick");
VT_COMPONENT(OnScreenLookArea, "OnScreenLookArea");
VT_COMPONENT(OnScreenButton, "OnScreenButton");

namespace {
// The touch of this frame with that finger, or nullptr.
const Touch* find_touch(const InputSystem& in, int finger) {
    for (int i = 0; i < in.touch_count(); ++i)
        if (in.touch(i).id == finger) return &in.touch(i);
    return nullptr;
}
// A touch missing from this frame's list counts as lifted, so a finger whose end was not seen is
// still let go.
bool lifted(const Touch* t) { return !t || t->phase == TouchPhase::ended || t->phase == TouchPhase::canceled; }
}  // namespace

void OnScreenControlBase::on_enable() { PlayerInputSystem::ensure().add(*this); }
void OnScreenControlBase::on_disable() {
    if (auto* sys = engine().system<PlayerInputSystem>()) sys->remove(*this);
}

InputState* OnScreenControlBase::target() {
    if (!input) input = engine().find_object_of_type<InputState>();
    return input.get();
}

bool OnScreenControlBase::usable() const {
    return is_active_and_enabled() && group_state_of(transform()).interactable;
}

bool OnScreenControlBase::contains(Vec2 p) const {
    const RectLayout* r = game_object().get_component<RectLayout>();
    return r && corners_contain(r->world_corners(), p);
}

const Touch* OnScreenControlBase::track_finger(int& finger, bool& just_landed) const {
    just_landed = false;
    const InputSystem* in = engine().system<InputSystem>();
    if (!in || !usable()) {
        // Forgetting the finger here means that one still down when the control becomes usable
        // again is not picked up: it has to land anew.
        finger = -1;
        return nullptr;
    }
    if (finger >= 0) {
        const Touch* t = find_touch(*in, finger);
        if (!lifted(t)) return t;
        // No return here: the search below may take another finger that lands in this same frame.
        finger = -1;
    }
    for (int i = 0; i < in->touch_count(); ++i) {
        const Touch& c = in->touch(i);
        if (c.phase == TouchPhase::began && contains(c.position) && accepts_landing(c.position)) {
            finger = c.id;
            just_landed = true;
            return &c;
        }
    }
    return nullptr;
}

void OnScreenStick::read_touches() {
    deflection_ = Vec2(0.f);
    bool landed = false;
    const Touch* t = track_finger(finger_, landed);
    if (!t || radius <= 0.f) return;
    if (landed) origin_ = t->position;
    // With a radius of 80, a finger 40 pixels right of its landing point gives (0.5, 0); at 120
    // pixels it gives 1.5, which is cut back to length 1.
    Vec2 d = (t->position - origin_) / radius;
    if (glm::length(d) > 1.f) d = glm::normalize(d);
    deflection_ = d;
    if (InputState* s = target()) s->add_touch_move(d);
}

bool OnScreenLookArea::accepts_landing(Vec2 p) const {
    auto* sys = engine().system<PlayerInputSystem>();
    return !(sys && sys->on_button(p));
}

void OnScreenLookArea::read_touches() {
    bool landed = false;
    const Touch* t = track_finger(finger_, landed);
    if (!t || landed) return;  // a finger that just landed has not moved yet
    // The turn follows the finger's travel, not the pixels it crossed: a phone of three pixels a
    // point turns as far per millimetre as a desktop screen.
    const float density = render_system().screen().pixel_density;
    // At 0.2 degrees per pixel and a density of 3, a movement of 30 pixels turns the view by 2
    // degrees.
    if (InputState* s = target()) s->add_touch_look(t->delta * (degreesPerPixel / density));
}

void OnScreenButton::read_touches() {
    held_ = false;
    const InputSystem* in = engine().system<InputSystem>();
    if (in && usable())
        for (int i = 0; i < in->touch_count() && !held_; ++i) {
            const Touch& c = in->touch(i);
            // No landing is required, so a finger that slides onto the button presses it and one
            // that slides off releases it.
            held_ = !lifted(&c) && contains(c.position);
        }
    show_held(held_);
    if (held_)
        if (InputState* s = target()) s->hold_touch(action);
}

void OnScreenButton::on_disable() {
    held_ = false;
    show_held(false);
    OnScreenControlBase::on_disable();
}

void OnScreenButton::show_held(bool held) {
    if (held == shown_held_) return;
    Image* plate = get_component<Image>();
    if (!plate) return;
    // The early return above lets this run only on the change to held, so the pressed colour set
    // below is not saved as the resting one.
    if (held) rest_color_ = plate->color;
    plate->color = held ? pressedColor : rest_color_;
    shown_held_ = held;
}

bool OnScreenButton::covers_point(Vec2 p) const { return usable() && contains(p); }

}  // namespace vt
