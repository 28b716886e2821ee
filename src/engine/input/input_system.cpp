/*
 * Turns one polled snapshot per frame into keys, pointer, touches, named buttons and axes that
 * other code can query. frame_begin saves the last state, polls the source, then derives the new
 * state; the pressed and released queries compare the two. Answers therefore stay the same until
 * the next frame_begin. A name that matches no binding is logged once and reads as not held or
 * zero.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/input/scripted_input.h"

namespace vt {

InputSystem::InputSystem(Engine* owner) : owner_(owner ? owner : &engine()) {
    using K = KeyCode;
    bind_button("Fire1", {K::mouse0, K::left_control});
    bind_button("Fire2", {K::mouse1, K::left_alt});
    bind_button("Fire3", {K::mouse2, K::left_shift});
    bind_button("Jump", {K::space});
    bind_button("Crouch", {K::c});
    bind_button("Reload", {K::r});
    bind_button("Submit", {K::enter});
    bind_button("Cancel", {K::escape});
    bind_axis({"Horizontal", AxisInput::keys, K::a, K::d, K::left, K::right});
    bind_axis({"Vertical", AxisInput::keys, K::s, K::w, K::down, K::up});
    bind_axis({"Mouse X", AxisInput::pointer_x, K::none, K::none, K::none, K::none, 0.1f, 0, false});
    bind_axis({"Mouse Y", AxisInput::pointer_y, K::none, K::none, K::none, K::none, 0.1f, 0, false});
    bind_axis({"Mouse Scroll Wheel", AxisInput::scroll, K::none, K::none, K::none, K::none, 0.1f, 0, false});
    // Reserved up front so that usual frames need not allocate; clearing the vectors keeps this
    // storage.
    now_.buttons.reserve(16);
    now_.axes.reserve(16);
}

InputSystem::~InputSystem() = default;

InputSystem& InputSystem::ensure(Engine& e) {
    if (InputSystem* s = e.system<InputSystem>()) return *s;
    return e.add_system<InputSystem>(&e);
}

InputSystem& input() { return InputSystem::ensure(); }

void InputSystem::set_source(std::unique_ptr<InputSource> source) { source_ = std::move(source); }

ScriptedInput& InputSystem::use_scripted_source() {
    // A scripted source already in place is reused, so repeated calls share one object. Any other
    // source is destroyed here, and the returned reference lasts until the source is replaced.
    if (auto* s = dynamic_cast<ScriptedInput*>(source_.get())) return *s;
    auto s = std::make_unique<ScriptedInput>();
    ScriptedInput& ref = *s;
    source_ = std::move(s);
    return ref;
}

void InputSystem::bind_button(std::string name, std::vector<KeyCode> keys) {
    for (Button& b : buttons_)
        if (b.name == name) {
            // Rebinding changes the keys in place, so names stay unique and the held state carries
            // over.
            b.keys = std::move(keys);
            return;
        }
    buttons_.push_back(Button{std::move(keys), std::move(name)});
}

void InputSystem::bind_axis(AxisBinding binding) {
    for (Axis& a : axes_)
        if (a.binding.name == binding.name) {
            // The raw and smoothed values stay, so smoothing goes on from where the old binding
            // left it.
            a.binding = std::move(binding);
            return;
        }
    axes_.push_back(Axis{std::move(binding)});
}

void InputSystem::frame_begin() {
    // This must come before the poll overwrites the state, or no press or release could be
    // detected.
    prev_keys_ = keys_;
    prev_touch_pointer_ = touch_pointer_;
    for (Button& b : buttons_) b.was_held = b.held;

    now_.clear();
    if (observer_) observer_->before_poll();
    if (source_) source_->poll(now_);
    // The observer gets the snapshot as the source left it, before the touch count is clamped and
    // while the names are still valid.
    if (observer_) observer_->polled(now_);
    keys_ = now_.keys;
    scroll_ = now_.scroll;
    // The clamp keeps the copy inside the fixed array, whatever count the source reports.
    touch_count_ = std::clamp(now_.touch_count, 0, InputSnapshot::kMaxTouches);
    std::copy_n(now_.touches.begin(), touch_count_, touches_.begin());
    touch_pointer_ = false;
    // The first touch takes over the pointer. On its ended or canceled frame it still gives the
    // position but no longer counts as held, which lets pointer_released(0) report it.
    if (touch_count_ > 0) {
        const Touch& t = touches_[0];
        pointer_ = t.position;
        pointer_delta_ = t.delta;
        touch_pointer_ = t.phase != TouchPhase::ended && t.phase != TouchPhase::canceled;
    } else {
        pointer_ = now_.pointer;
        pointer_delta_ = now_.pointer_delta;
    }

    for (Button& b : buttons_) {
        b.held = std::any_of(b.keys.begin(), b.keys.end(), [&](KeyCode k) { return key_bit(keys_, k); });
    }
    for (const NamedInput& n : now_.buttons) {
        auto it = std::find_if(buttons_.begin(), buttons_.end(), [&](const Button& b) { return b.name == n.name; });
        if (it == buttons_.end()) {
            unknown("button", n.name);
            continue;
        }
        // A named input can add to the keys but not cancel them: a value of 0 leaves a key-held
        // button held.
        it->held = it->held || n.value != 0;
    }

    const float dt = owner_->time().unscaled_delta_time();
    for (Axis& a : axes_) {
        const AxisBinding& b = a.binding;
        float raw = 0;
        switch (b.input) {
            case AxisInput::keys: {
                const bool neg = key_bit(keys_, b.negative) || key_bit(keys_, b.alt_negative);
                const bool pos = key_bit(keys_, b.positive) || key_bit(keys_, b.alt_positive);
                // Opposite keys held together cancel out: 1 - 1 = 0.
                raw = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
                break;
            }
            case AxisInput::pointer_x: raw = pointer_delta_.x * b.sensitivity; break;
            case AxisInput::pointer_y: raw = pointer_delta_.y * b.sensitivity; break;
            case AxisInput::scroll: raw = scroll_ * b.sensitivity; break;
        }
        // A named value replaces what the binding gave, and the last duplicate wins. On a key axis
        // 3 becomes 1; pointer and scroll axes take it unclamped and without sensitivity.
        for (const NamedInput& n : now_.axes)
            if (n.name == b.name) raw = b.input == AxisInput::keys ? std::clamp(n.value, -1.0f, 1.0f) : n.value;
        a.raw = raw;
        if (b.input != AxisInput::keys) {
            a.smooth = raw;
            continue;
        }
        // With snap, reversing starts from zero: at 0.6 with raw -1, the value drops to 0 before
        // moving negative.
        if (b.snap && raw != 0 && a.smooth != 0 && (raw > 0) != (a.smooth > 0)) a.smooth = 0;
        // The step scales with frame time: at sensitivity 3 and a dt of 0.02, a held key moves the
        // value by at most 0.06. Gravity sets the rate back to zero.
        a.smooth = raw != 0 ? move_towards(a.smooth, raw, b.sensitivity * dt) : move_towards(a.smooth, 0, b.gravity * dt);
    }
    for (const NamedInput& n : now_.axes)
        if (!find_axis(n.name)) unknown("axis", n.name);
    // The names point into the source's storage, which may change before the next frame.
    now_.buttons.clear();
    now_.axes.clear();
}

bool InputSystem::key_bit(const InputSnapshot::Keys& keys, KeyCode k) const {
    // The range check comes first because bitset::test throws on an index past its size.
    const auto i = static_cast<size_t>(k);
    return k != KeyCode::none && i < keys.size() && keys.test(i);
}

bool InputSystem::key(KeyCode k) const { return key_bit(keys_, k); }
bool InputSystem::key_pressed(KeyCode k) const { return key_bit(keys_, k) && !key_bit(prev_keys_, k); }
bool InputSystem::key_released(KeyCode k) const { return !key_bit(keys_, k) && key_bit(prev_keys_, k); }

void InputSystem::unknown(std::string_view what, std::string_view name) const {
    // Buttons and axes share this list, so a name already reported as one is not logged again as
    // the other.
    for (const std::string& r : reported_)
        if (r == name) return;
    reported_.emplace_back(name);
    logf("input: there is no {} '{}'", what, name);
}

const InputSystem::Button* InputSystem::find_button(std::string_view name) const {
    for (const Button& b : buttons_)
        if (b.name == name) return &b;
    unknown("button", name);
    return nullptr;
}

const InputSystem::Axis* InputSystem::find_axis(std::string_view name) const {
    for (const Axis& a : axes_)
        if (a.binding.name == name) return &a;
    // Unlike find_button this does not log; callers report the miss themselves.
    return nullptr;
}

bool InputSystem::button(std::string_view name) const {
    const Button* b = find_button(name);
    return b && b->held;
}

bool InputSystem::button_pressed(std::string_view name) const {
    const Button* b = find_button(name);
    return b && b->held && !b->was_held;
}

bool InputSystem::button_released(std::string_view name) const {
    const Button* b = find_button(name);
    return b && !b->held && b->was_held;
}

float InputSystem::axis(std::string_view name) const {
    const Axis* a = find_axis(name);
    if (!a) unknown("axis", name);
    return a ? a->smooth : 0.0f;
}

float InputSystem::axis_raw(std::string_view name) const {
    const Axis* a = find_axis(name);
    if (!a) unknown("axis", name);
    return a ? a->raw : 0.0f;
}

namespace {
KeyCode pointer_key(int button) {
    // Relies on the five mouse key codes being consecutive. Other numbers map to none, which
    // key_bit reads as not held.
    if (button < 0 || button > 4) return KeyCode::none;
    return static_cast<KeyCode>(static_cast<int>(KeyCode::mouse0) + button);
}
}  // namespace

bool InputSystem::pointer_held(int b) const { return key(pointer_key(b)) || (b == 0 && touch_pointer_); }

bool InputSystem::pointer_pressed(int b) const {
    // Mouse and touch are merged before comparing, so passing from one to the other without a gap
    // is not a new press.
    const bool was = key_bit(prev_keys_, pointer_key(b)) || (b == 0 && prev_touch_pointer_);
    return pointer_held(b) && !was;
}

bool InputSystem::pointer_released(int b) const {
    const bool was = key_bit(prev_keys_, pointer_key(b)) || (b == 0 && prev_touch_pointer_);
    return !pointer_held(b) && was;
}

const Touch& InputSystem::touch(int i) const {
    // Static, so the returned reference stays valid after the call.
    static const Touch none{};
    if (i < 0 || i >= touch_count_) {
        logf("input: there is no touch {} (this frame has {})", i, touch_count_);
        return none;
    }
    return touches_[static_cast<size_t>(i)];
}

}  // namespace vt
