#pragma once
// The engine's clocks. Game time is scaled by the time scale (0 freezes it and the frame time);
// real time is not. During a physics step the frame time reads as the fixed step.
#include <cstdint>

namespace vt {

class Time {
public:
    static constexpr double default_fixed_step = 0.02;
    static constexpr double default_max_frame = 1.0 / 3.0;

    float time() const { return static_cast<float>(in_fixed_ ? fixed_time_ : time_); }
    double time_exact() const { return time_; }
    float delta_time() const { return static_cast<float>(in_fixed_ ? fixed_step_ * scale_positive() : delta_); }
    float unscaled_time() const { return static_cast<float>(real_time_); }
    double unscaled_time_exact() const { return real_time_; }
    float unscaled_delta_time() const { return static_cast<float>(real_delta_); }
    double unscaled_delta_exact() const { return real_delta_; }
    float smooth_delta_time() const { return static_cast<float>(smooth_delta_); }
    float fixed_delta_time() const { return static_cast<float>(fixed_step_); }
    float fixed_time() const { return static_cast<float>(fixed_time_); }
    float time_scale() const { return static_cast<float>(scale_); }
    float time_since_level_load() const { return static_cast<float>(time_ - level_load_time_); }
    std::int64_t frame_count() const { return frame_count_; }
    bool in_fixed_step() const { return in_fixed_; }

    // Negative or non-finite scales are refused (kept as they were).
    void set_time_scale(float scale);
    void set_fixed_delta_time(float step);
    // Frames longer than this (real seconds) are cut to it; the window sets it, headless runs
    // and tests use a fixed frame time anyway.
    void set_maximum_delta_time(double seconds) { max_frame_ = seconds; }

    // --- driven by the frame loop ---------------------------------------------------------
    // Advances the clocks by one frame of `real_dt` seconds (cut to 0..maximum frame time).
    void begin_frame(double real_dt);
    // Starts the next fixed step if one is due and time runs (false otherwise); until
    // end_fixed_step the frame time and time read as the fixed step's.
    bool begin_fixed_step();
    void end_fixed_step() { in_fixed_ = false; }
    // Time since level load counts from now.
    void mark_level_load() { level_load_time_ = time_; }

private:
    double scale_positive() const { return scale_ > 0 ? 1.0 : 0.0; }

    double time_ = 0, delta_ = 0, real_time_ = 0, real_delta_ = 0, smooth_delta_ = 0;
    double fixed_time_ = 0, fixed_step_ = default_fixed_step, accumulator_ = 0;
    double scale_ = 1, max_frame_ = default_max_frame, level_load_time_ = 0;
    std::int64_t frame_count_ = 0;
    bool in_fixed_ = false;
};

}  // namespace vt
