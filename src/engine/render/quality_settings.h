#pragma once
// Graphics quality levels: 0 low, 1 high. The window front-end reads the level to choose what
// it draws (shadows, lights, highlights, clouds, particles); game code sets it.
//
// The render scale is how many device pixels the game draws per screen point at most: a phone or
// a browser page on a screen of device scale 3 draws 1.5 pixels per point by default (a quarter
// of the pixels of its full density), a screen of scale 1 draws its own pixels.
#include <array>
#include <string_view>

namespace vt {

class QualitySettings {
public:
    static constexpr std::array<std::string_view, 2> names{"Low", "High"};
    static constexpr int level_count = static_cast<int>(names.size());

    int level() const { return level_; }
    std::string_view level_name() const { return names[static_cast<std::size_t>(level_)]; }
    // A level outside 0..level_count-1 is refused with a log line; the level stays as it was.
    bool set_level(int level);

    static constexpr float kMinRenderScale = 0.5f, kMaxRenderScale = 4.f, kDefaultRenderScale = 1.5f;
    float render_scale() const { return render_scale_; }
    // A scale outside kMinRenderScale..kMaxRenderScale is refused with a log line.
    bool set_render_scale(float scale);
    // The pixels per point to draw on a screen of this device scale.
    float pixels_per_point(float device_scale) const;

private:
    int level_ = 1;
    float render_scale_ = kDefaultRenderScale;
};

}  // namespace vt
