/*
 * Maps progress to eased progress with one formula per curve, after clamping the time so that no
 * curve is evaluated outside 0..1.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/core/math.h"

namespace vt {

float evaluate_ease(Ease ease, float t) {
    t = clamp01(t);
    switch (ease) {
        case Ease::linear: return t;
        case Ease::in_sine: return 1.f - std::cos(t * kPi * 0.5f);
        case Ease::out_sine: return std::sin(t * kPi * 0.5f);
        case Ease::in_out_sine: return 0.5f * (1.f - std::cos(t * kPi));
        case Ease::in_quad: return t * t;
        case Ease::out_quad: return t * (2.f - t);
        // Two mirrored halves that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        case Ease::in_out_quad: return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
        case Ease::in_cubic: return t * t * t;
        case Ease::out_cubic: {
            const float u = 1.f - t;
            return 1.f - u * u * u;
        }
        case Ease::in_out_cubic: {
            if (t < 0.5f) return 4.f * t * t * t;
            const float u = 1.f - t;
            return 1.f - 4.f * u * u * u;
        }
        // The exponential curves are pinned to their ends exactly (2^-10 is not quite 0).
        case Ease::in_expo: return t <= 0.f ? 0.f : std::exp2(10.f * (t - 1.f));
        case Ease::out_expo: return t >= 1.f ? 1.f : 1.f - std::exp2(-10.f * t);
        case Ease::in_out_expo:
            if (t <= 0.f) return 0.f;
            if (t >= 1.f) return 1.f;
            // Both halves give 0.5 at the middle, where the exponent is 0; at t = 0.25 the result
            // is 0.5 * 2^-5, about 0.016.
            return t < 0.5f ? 0.5f * std::exp2(20.f * t - 10.f) : 1.f - 0.5f * std::exp2(-20.f * t + 10.f);
    }
    // A value that is none of the enumerators is treated as linear.
    return t;
}

}  // namespace vt
