#pragma once
// The window's input source: SDL keyboard, mouse and touch events collected between frames and
// handed to the input system at the start of the next one, with every pointer press and release
// forwarded to the event system (the mouse is pointer 0, touches take the pointers of their
// slots). Positions are surface pixels from the bottom-left corner.
//
// While the mouse is captured for look (relative mode) the pointer stands still and its
// movement still arrives as the pointer delta ("Mouse X" / "Mouse Y").
#include <SDL_events.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/input/input_source.h"

namespace vt::window {

// The engine's key for an SDL key; KeyCode::none for keys the engine does not know.
KeyCode key_for_sdl(SDL_Keycode key);

class SdlInput : public InputSource {
public:
    SdlInput();

    // The surface's size in pixels and pixels per window point, for converting positions.
    void set_surface(int pixel_width, int pixel_height, float pixel_scale);
    // Takes one event; false when it is not an input event.
    bool handle(const SDL_Event& e);
    // Forgets what is held (the window lost focus).
    void release_all();
    void set_captured(bool on) { captured_ = on; }

    void poll(InputSnapshot& out) override;

private:
    struct PointerEvent {
        int pointer;
        Vec2 position;
        bool down;
    };
    struct Finger {
        SDL_FingerID id = 0;
        bool used = false;
        bool ended = false;
        bool moved = false;
        bool fresh = false;
        Vec2 position{0.f}, delta{0.f};
    };
    Vec2 to_surface(float x_points, float y_points) const;
    Vec2 finger_position(const SDL_TouchFingerEvent& f) const;
    int finger_slot(SDL_FingerID id, bool allocate);

    InputSnapshot::Keys keys_{};
    Vec2 pointer_{0.f}, pointer_delta_{0.f};
    float scroll_ = 0.f;
    std::array<Finger, InputSnapshot::kMaxTouches> fingers_{};
    std::vector<PointerEvent> pointer_events_;
    int pixel_width_ = 1, pixel_height_ = 1;
    float pixel_scale_ = 1.f;
    bool captured_ = false;
};

}  // namespace vt::window
