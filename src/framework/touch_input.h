#pragma once
// Pointer axes for views that are dragged and pinched, such as an overhead map, read the same way
// from a touch screen and from a mouse:
// - one finger down: "Mouse X" and "Mouse Y" are its movement this frame × kPointerScale (the
//   scale of the mouse's own axes), and the primary pointer is held;
// - two fingers or more: the first two pinch. "Mouse Scroll Wheel" is the change of the distance
//   between them this frame × kPinchScale, positive when they spread (as the wheel turned up, so
//   spreading zooms in); the movement axes read 0, so a pinch does not also drag;
// - no finger: the mouse, through the input system's own "Mouse X", "Mouse Y", "Mouse Scroll
//   Wheel" and pointer button 0.
// Any other name is the input system's axis of that name.
#include <string_view>

namespace vt {

class TouchInput {
public:
    static constexpr float kPointerScale = 0.1f;  // per pixel, as the mouse axes
    static constexpr float kPinchScale = 0.005f;  // per pixel of spread: 20 px make one wheel step

    static constexpr std::string_view kAxisX = "Mouse X";
    static constexpr std::string_view kAxisY = "Mouse Y";
    static constexpr std::string_view kAxisZoom = "Mouse Scroll Wheel";

    [[nodiscard]] static float axis(std::string_view name);
    // Whether the primary pointer (the first finger, else mouse button 0) is down.
    [[nodiscard]] static bool pointer_held();
};

}  // namespace vt
