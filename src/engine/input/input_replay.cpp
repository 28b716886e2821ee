/*
 * Copies the reader's current decoded frame into the engine's snapshot, then passes on the events
 * marked as in-poll, so their handler runs with the input already filled.
 */
#include "engine/input/input_replay.h"

namespace vt {

void InputReplay::poll(InputSnapshot& out) {
    const InputSnapshot& s = reader_.snapshot();
    out.keys = s.keys;
    out.pointer = s.pointer;
    out.pointer_delta = s.pointer_delta;
    out.scroll = s.scroll;
    out.touches = s.touches;
    out.touch_count = s.touch_count;
    out.buttons.assign(s.buttons.begin(), s.buttons.end());
    out.axes.assign(s.axes.begin(), s.axes.end());
    if (!on_poll_event) return;
    for (const FrameEvent& e : frame_.events)
        if (e.in_poll) on_poll_event(e);
}

}  // namespace vt
