/*
 * Advances the real and scaled clocks once a frame and banks the scaled time, which
 * begin_fixed_step spends one step per call until it returns false.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace vt {

void Time::set_time_scale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        logf("time scale {} refused: it must be 0 or more", scale);
        return;
    }
    scale_ = scale;
}

void Time::set_fixed_delta_time(float step) {
    if (!std::isfinite(step) || step <= 0) {
        logf("fixed step {} refused: it must be above 0", step);
        return;
    }
    fixed_step_ = step;
}

void Time::begin_frame(double real_dt) {
    real_dt = std::clamp(real_dt, 0.0, max_frame_);
    real_delta_ = real_dt;
    real_time_ += real_dt;
    delta_ = real_dt * scale_;
    time_ += delta_;
    accumulator_ += delta_;
    // The first frame seeds the average; later ones move it a fifth of the way to the new delta.
    smooth_delta_ = frame_count_ == 0 ? delta_ : smooth_delta_ * 0.8 + delta_ * 0.2;
    ++frame_count_;
}

bool Time::begin_fixed_step() {
    // The tolerance keeps a step that float rounding left a hair short from slipping a frame.
    if (scale_ <= 0 || accumulator_ < fixed_step_ * (1.0 - 1e-9)) return false;
    // With 0.05 banked and a step of 0.02, two steps run and 0.01 stays for later frames.
    accumulator_ -= fixed_step_;
    fixed_time_ += fixed_step_;
    in_fixed_ = true;
    return true;
}

}  // namespace vt
