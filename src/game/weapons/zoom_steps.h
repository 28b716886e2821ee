#pragma once
// The zoom cyclers' step table: a press with counter c (the counter before the press) takes step
// c for c = 0, 1, 2 and the starting step for c = -1; after the step of c = 2 the counter goes
// back to -1, so four presses return to the start. Any other counter takes no step.
#include <cstdint>
#include <span>

namespace vt::game {

struct ZoomStep {
    float fov;
    const char* label;
};

inline constexpr std::int32_t kLastZoomStep = 2;

// `steps` holds the steps of c = 0, 1, 2, then the starting step.
inline const ZoomStep* zoom_step_for(std::span<const ZoomStep, 4> steps, std::int32_t c) {
    if (c >= 0 && c <= kLastZoomStep) return &steps[static_cast<std::size_t>(c)];
    if (c == -1) return &steps[3];
    return nullptr;
}

}  // namespace vt::game
