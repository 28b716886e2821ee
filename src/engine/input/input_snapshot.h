#pragma once
// What an input source reports for one frame: the keys held, the pointer, the scroll, the touches,
// and buttons or axes the source sets by name (a scripted player, an on-screen control). An input
// source (input_source.h) fills one every frame.
#include <array>
#include <bitset>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/key_code.h"

namespace vt {

enum class TouchPhase { began, moved, stationary, ended, canceled };

struct Touch {
    int id = 0;
    Vec2 position{0.0f};  // pixels
    Vec2 delta{0.0f};     // since the previous frame
    TouchPhase phase = TouchPhase::began;
};

struct NamedInput {
    std::string_view name;  // must stay valid until the frame's input has been read
    float value = 0;        // buttons: non-zero is held
};

struct InputSnapshot {
    static constexpr int kMaxTouches = 10;

    using Keys = std::bitset<kKeyCodeCount>;

    Keys keys;                        // held this frame
    Vec2 pointer{0.0f};               // pixels
    Vec2 pointer_delta{0.0f};         // pixels moved since the previous frame
    float scroll = 0;                 // wheel steps this frame, up positive
    std::array<Touch, kMaxTouches> touches{};
    int touch_count = 0;
    std::vector<NamedInput> buttons;
    std::vector<NamedInput> axes;

    void hold(KeyCode k) { keys.set(static_cast<size_t>(k)); }
    bool held(KeyCode k) const { return keys.test(static_cast<size_t>(k)); }
    // Empties it for the next frame, keeping its storage.
    void clear();
};

}  // namespace vt
