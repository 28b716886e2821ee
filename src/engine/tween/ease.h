#pragma once
// Easing curves: how a tween's progress (0..1 of its time) maps to the share of the way covered.
// Every curve gives 0 at 0 and 1 at 1.
#include <cstdint>

namespace vt {

enum class Ease : std::uint8_t {
    linear,
    in_sine, out_sine, in_out_sine,
    in_quad, out_quad, in_out_quad,
    in_cubic, out_cubic, in_out_cubic,
    in_expo, out_expo, in_out_expo,  // exponential: slow start, fast middle, slow end for in_out
};

// t is clamped to 0..1.
float evaluate_ease(Ease ease, float t);

}  // namespace vt
