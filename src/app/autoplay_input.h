#pragma once
// The bot's hands: an input source that reports what the bot holds and taps this frame, exactly as
// the window reports a person's keys, mouse and fingers. Before each frame's input is read it asks
// its brain (the bot's drivers) what to do, so every decision sees the world as the last frame
// left it.
//
// - keys: held until released (movement, fire, zoom); `press_key` holds one for a single frame;
// - look: a mouse movement in pixels, reported as the frame's pointer delta;
// - taps: a finger down at a screen point for one frame and lifted the next. A finger's landing
//   and lifting also go to the user interface as pointer presses (see forward_touches_to_ui), as
//   the window's fingers do, so a tap on a button runs its click list.
//
// The source the window installed (when there is one) is kept alive beside it, untouched, so the
// window's event pump may go on feeding it.
#include <memory>

#include "engine/input/input_source.h"

namespace vt::app {

// Sends the landings and liftings of a frame's fingers to the user interface as pointer presses
// and releases, finger id = pointer id. Any source that reports fingers (the bot, a replay of its
// input) calls it on the snapshot it filled.
void forward_touches_to_ui(const InputSnapshot& snapshot);

class AutoplayInput : public InputSource {
public:
    class Brain {
    public:
        virtual ~Brain() = default;
        // Decides this frame's input through the hands.
        virtual void think(AutoplayInput& hands) = 0;
    };

    explicit AutoplayInput(Brain& brain, std::unique_ptr<InputSource> kept = nullptr)
        : brain_(brain), kept_(std::move(kept)) {}

    void hold_key(KeyCode k) { held_.set(static_cast<std::size_t>(k)); }
    void release_key(KeyCode k) { held_.reset(static_cast<std::size_t>(k)); }
    void set_key(KeyCode k, bool held) { held ? hold_key(k) : release_key(k); }
    void press_key(KeyCode k) { pressed_.set(static_cast<std::size_t>(k)); }
    bool holding(KeyCode k) const { return held_.test(static_cast<std::size_t>(k)); }
    // Lets go of every key.
    void release_all() { held_.reset(); }
    // Mouse movement this frame, in pixels (x right, y up).
    void look(Vec2 pixels) { look_ += pixels; }
    // A finger on this screen point for the next frame. One tap at a time: a second tap in the same
    // frame replaces the first.
    void tap(Vec2 screen_point);

    void poll(InputSnapshot& out) override;

private:
    Brain& brain_;
    std::unique_ptr<InputSource> kept_;
    InputSnapshot::Keys held_{};
    InputSnapshot::Keys pressed_{};
    Vec2 look_{0.f};
    Vec2 pointer_{0.f};
    bool tap_wanted_ = false;
    bool finger_down_ = false;  // the last frame's tap, lifted in this one
    Vec2 tap_at_{0.f};
    Vec2 finger_at_{0.f};
};

}  // namespace vt::app
