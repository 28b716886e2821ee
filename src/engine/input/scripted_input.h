#pragma once
// An input source driven by code: tests and autoplay hold and release keys and named buttons, set
// named axes, move the pointer, scroll and touch, between frames. Held things stay held until
// released; taps, pointer moves and scrolls count for the next frame only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_source.h"

namespace vt {

class ScriptedInput : public InputSource {
public:
    void hold_key(KeyCode k);
    void release_key(KeyCode k);
    void tap_key(KeyCode k);  // held for the next frame only

    void hold_button(std::string_view name);
    void release_button(std::string_view name);
    void tap_button(std::string_view name);
    // Sets a named axis' raw value until cleared.
    void set_axis(std::string_view name, float value);
    void clear_axis(std::string_view name);

    // Moves the pointer to a position (the move is the next frame's pointer delta).
    void set_pointer(Vec2 position);
    void move_pointer(Vec2 delta);
    void scroll(float steps);

    void touch_begin(int id, Vec2 position);
    void touch_move(int id, Vec2 position);
    void touch_end(int id);

    // Releases everything.
    void reset();

    void poll(InputSnapshot& out) override;

private:
    struct Named {
        std::string name;
        float value;
        bool once;           // a tap: reported by one poll
        bool spent = false;  // a tap already reported; dropped by the next poll
    };
    static Named* find(std::vector<Named>& list, std::string_view name);
    static void set(std::vector<Named>& list, std::string_view name, float value, bool once);
    static void drop(std::vector<Named>& list, std::string_view name);

    InputSnapshot::Keys held_{};
    InputSnapshot::Keys taps_{};
    std::vector<Named> buttons_;
    std::vector<Named> axes_;
    Vec2 pointer_{0.0f};
    Vec2 pointer_delta_{0.0f};
    float scroll_ = 0;
    std::vector<Touch> touches_;
};

}  // namespace vt
