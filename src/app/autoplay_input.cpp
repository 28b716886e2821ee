/*
 * Fills each frame's input snapshot from what the brain asked for and passes finger landings and
 * liftings on to the user interface. Single-frame presses and look movement are cleared once
 * reported, while held keys stay.
 */
#include "app/autoplay_input.h"

#include "engine/ui/event_system.h"

namespace vt::app {
namespace {
constexpr int kTapFinger = 0;
}  // namespace

void forward_touches_to_ui(const InputSnapshot& snapshot) {
    for (int i = 0; i < snapshot.touch_count; ++i) {
        const Touch& t = snapshot.touches[static_cast<std::size_t>(i)];
        if (t.id < 0 || t.id >= EventSystem::max_pointers) continue;
        if (t.phase == TouchPhase::began) event_system().pointer_down(t.id, t.position);
        else if (t.phase == TouchPhase::ended) event_system().pointer_up(t.id, t.position);
        else if (t.phase == TouchPhase::canceled) event_system().pointer_cancel(t.id);
    }
}

void AutoplayInput::tap(Vec2 screen_point) {
    tap_wanted_ = true;
    tap_at_ = screen_point;
}

void AutoplayInput::poll(InputSnapshot& out) {
    // The brain goes first so that its requests reach this same snapshot.
    brain_.think(*this);
    out.keys = held_ | pressed_;
    pressed_.reset();
    out.pointer_delta = look_;
    pointer_ += look_;
    out.pointer = pointer_;
    look_ = Vec2(0.f);
    out.touch_count = 0;
    // A tap spans two polls, down and then up. One requested while the finger is still down stays
    // in tap_wanted_ and lands on the following poll.
    if (finger_down_) {
        // Last frame's finger comes up where it went down.
        out.touches[0] = Touch{kTapFinger, finger_at_, Vec2(0.f), TouchPhase::ended};
        out.touch_count = 1;
        finger_down_ = false;
    } else if (tap_wanted_) {
        out.touches[0] = Touch{kTapFinger, tap_at_, Vec2(0.f), TouchPhase::began};
        out.touch_count = 1;
        finger_down_ = true;
        finger_at_ = tap_at_;
        tap_wanted_ = false;
    }
    forward_touches_to_ui(out);
}

}  // namespace vt::app
