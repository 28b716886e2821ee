#pragma once
// The input of an engine, read from its input source at the start of every frame:
// - keys by code: held, pressed this frame, released this frame;
// - named buttons (held, pressed, released), each bound to keys or held by the source by name;
// - named axes: raw (-1..1 from keys, or pointer and scroll amounts) and smoothed (key axes move
//   towards the raw value at their sensitivity and fall back at their gravity, in real time);
// - the pointer: position, movement, buttons; the first touch, when there is one, acts as the
//   primary pointer;
// - the touches of this frame.
//
// Default bindings: buttons "Fire1" (mouse 0, left control), "Fire2" (mouse 1, left alt), "Fire3"
// (mouse 2, left shift), "Jump" (space), "Crouch" (c), "Reload" (r), "Submit" (enter), "Cancel"
// (escape); axes "Horizontal" (a/d, left/right), "Vertical" (s/w, down/up), "Mouse X" and
// "Mouse Y" (pointer movement × 0.1), "Mouse Scroll Wheel" (scroll × 0.1). Asking for a name that
// is not bound gives false or 0 and one log line per name.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/engine_system.h"
#include "engine/input/input_snapshot.h"
#include "engine/input/input_source.h"

namespace vt {

class ScriptedInput;

// Sees every frame's input as the input system reads it, whichever source gives it (a recorder).
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void before_poll() {}
    virtual void polled(const InputSnapshot& snapshot) = 0;
};

enum class AxisInput { keys, pointer_x, pointer_y, scroll };

struct AxisBinding {
    std::string name;
    AxisInput input = AxisInput::keys;
    KeyCode negative = KeyCode::none, positive = KeyCode::none;
    KeyCode alt_negative = KeyCode::none, alt_positive = KeyCode::none;
    float sensitivity = 3;  // keys: units per second towards the raw value; others: scale
    float gravity = 3;      // keys: units per second back to 0
    bool snap = true;       // keys: reversing jumps through 0 at once
};

class InputSystem : public EngineSystem {
public:
    explicit InputSystem(Engine* owner = nullptr);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The engine's input system, added (without a source: nothing held) when it has none.
    static InputSystem& ensure(Engine& e = engine());

    void set_source(std::unique_ptr<InputSource> source);
    InputSource* source() const { return source_.get(); }
    // Hands the source over (to a source that wraps it); nothing is held until another is set.
    [[nodiscard]] std::unique_ptr<InputSource> take_source() { return std::move(source_); }
    // One observer at a time (nullptr: none); it must outlive its place here.
    void set_observer(InputObserver* observer) { observer_ = observer; }
    InputObserver* observer() const { return observer_; }
    // Installs a ScriptedInput as the source (or keeps the one installed) and returns it.
    ScriptedInput& use_scripted_source();

    // Adds a binding or replaces the one of the same name.
    void bind_button(std::string name, std::vector<KeyCode> keys);
    void bind_axis(AxisBinding binding);

    bool key(KeyCode k) const;
    bool key_pressed(KeyCode k) const;
    bool key_released(KeyCode k) const;
    // Whether any key or mouse button went down this frame.
    bool any_key_pressed() const { return (keys_ & ~prev_keys_).any(); }

    bool button(std::string_view name) const;
    bool button_pressed(std::string_view name) const;
    bool button_released(std::string_view name) const;
    float axis(std::string_view name) const;
    float axis_raw(std::string_view name) const;

    Vec2 pointer_position() const { return pointer_; }
    Vec2 pointer_delta() const { return pointer_delta_; }
    float scroll() const { return scroll_; }
    // Pointer buttons 0..4; button 0 is also held by the first touch.
    bool pointer_held(int button = 0) const;
    bool pointer_pressed(int button = 0) const;
    bool pointer_released(int button = 0) const;

    int touch_count() const { return touch_count_; }
    // Touch i of this frame; out of range: a log line and an empty touch.
    const Touch& touch(int i) const;

    void frame_begin() override;

private:
    struct Button {
        std::vector<KeyCode> keys;
        std::string name;
        bool held = false, was_held = false;
    };
    struct Axis {
        AxisBinding binding;
        float raw = 0, smooth = 0;
    };
    const Button* find_button(std::string_view name) const;
    const Axis* find_axis(std::string_view name) const;
    void unknown(std::string_view what, std::string_view name) const;
    bool key_bit(const InputSnapshot::Keys& keys, KeyCode k) const;

    Engine* owner_;
    std::unique_ptr<InputSource> source_;
    InputObserver* observer_ = nullptr;
    InputSnapshot now_;
    InputSnapshot::Keys keys_, prev_keys_;
    bool touch_pointer_ = false, prev_touch_pointer_ = false;
    std::array<Touch, InputSnapshot::kMaxTouches> touches_{};
    int touch_count_ = 0;
    Vec2 pointer_{0.0f}, pointer_delta_{0.0f};
    float scroll_ = 0;
    std::vector<Button> buttons_;
    std::vector<Axis> axes_;
    mutable std::vector<std::string> reported_;
};

// The current engine's input system.
InputSystem& input();

}  // namespace vt
