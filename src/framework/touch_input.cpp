/*
 * Answers pointer axes from the fingers while the screen is touched and from the input system
 * otherwise.
 */
#include "framework/touch_input.h"

#include "engine/core/math.h"
#include "engine/input/input_system.h"

namespace vt {

namespace {

float pinch(const InputSystem& in) {
    const Touch& a = in.touch(0);
    const Touch& b = in.touch(1);
    const float now = glm::distance(a.position, b.position);
    // Subtracting each finger's delta gives its previous position. A spread from 200 to 240 pixels
    // returns 40 * 0.005 = 0.2.
    const float before = glm::distance(a.position - a.delta, b.position - b.delta);
    return (now - before) * TouchInput::kPinchScale;
}

}  // namespace

float TouchInput::axis(std::string_view name) {
    const InputSystem& in = input();
    const int fingers = in.touch_count();
    const bool x = name == kAxisX, y = name == kAxisY, zoom = name == kAxisZoom;
    // Unrecognised axis names go to the input system even while fingers are down.
    if (fingers == 0 || !(x || y || zoom)) return in.axis(name);
    if (fingers == 1) {
        if (zoom) return 0.f;
        const Vec2 d = in.touch(0).delta * kPointerScale;
        return x ? d.x : d.y;
    }
    return zoom ? pinch(in) : 0.f;
}

bool TouchInput::pointer_held() {
    const InputSystem& in = input();
    return in.touch_count() > 0 || in.pointer_held(0);
}

}  // namespace vt
