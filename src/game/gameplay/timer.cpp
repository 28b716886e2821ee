/*
 * Counts TimeLeft down by each frame's time, shows it without its fraction, and invokes OnComplete
 * at the end.
 */
#include "game/gameplay/timer.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/number_text.h"

namespace vt::game {

VT_COMPONENT(Timer, "Timer");

void Timer::update() {
    // The countdown stops at 1, not 0: starting from 60 it runs for about 59 seconds.
    if (TimeLeft > 1.f) {
        TimeLeft -= time().delta_time();
        Text* label = DisplayTime.get();
        if (!label) return;
        shown_.clear();
        append_number_text(shown_, static_cast<std::int32_t>(std::clamp(TimeLeft, -2e9f, 2e9f)));
        if (label->text() != shown_) label->set_text(shown_);
        return;
    }
    if (Done) return;
    // Set before the call, so a handler that re-enters update() cannot fire it twice.
    Done = true;
    OnComplete.invoke();
}

}  // namespace vt::game
