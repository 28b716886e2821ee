/*
 * Empties per-frame input; the pointer and old touch entries keep their values.
 */
#include "engine/input/input_snapshot.h"

namespace vt {

void InputSnapshot::clear() {
    keys.reset();
    pointer_delta = Vec2(0.0f);
    scroll = 0;
    touch_count = 0;
    buttons.clear();
    axes.clear();
}

}  // namespace vt
