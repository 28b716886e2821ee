#pragma once
// Feeds an input system: the window front-end, or a script (ScriptedInput).
#include "engine/input/input_snapshot.h"

namespace vt {

class InputSource {
public:
    virtual ~InputSource() = default;
    // Fills the cleared snapshot with this frame's state.
    virtual void poll(InputSnapshot& out) = 0;
};

}  // namespace vt
