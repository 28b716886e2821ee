#pragma once
// The touch controls' size and opacity as the player chose them, on the controls' canvas:
// - "ControlsSize" (a float, default 1): a factor on the whole canvas (its scale_factor), so the
//   controls grow or shrink together and keep their places in the corners; growing is capped
//   where the layout, made for a screen of 844x390 points, would no longer fit (at most the
//   screen's height in points / 390 and its width / 844, never below 1 on that account), which
//   every frame checks against the screen;
// - "ControlsOpacity" (a float, default 0.5): the backplates' opacity; every image below the
//   canvas keeps its authored alpha times ControlsOpacity / 0.5, at most 1.
// The stored choices are read when the canvas is enabled and at Refresh(); a stored value out of
// range reads as the nearest allowed one (the default for NaN).
#include <utility>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace vt {

class Image;

inline constexpr const char* kControlsSizeKey = "ControlsSize";
inline constexpr const char* kControlsOpacityKey = "ControlsOpacity";

class ControlsLook : public Behaviour {
public:
    static constexpr float kDefaultSize = 1.f;
    static constexpr float kMinSize = 0.8f;
    static constexpr float kMaxSize = 1.3f;
    static constexpr float kAuthoredOpacity = 0.5f;  // the opacity the controls are drawn with
    static constexpr float kMinOpacity = 0.2f;
    static constexpr float kMaxOpacity = 1.f;
    static constexpr float kLayoutWidth = 844.f;     // points the layout is made for
    static constexpr float kLayoutHeight = 390.f;

    // The stored choices, clamped.
    static float stored_size();
    static float stored_opacity();

    // The canvas scale for a chosen size on a screen of this size in points.
    static float fitted_scale(float size, Vec2 screen_points);

    // Reads the stored choices and applies them.
    void Refresh();
    float size() const { return size_; }
    float opacity() const { return opacity_; }

    void on_enable() override;
    void late_update() override;

    BOOST_DESCRIBE_CLASS(ControlsLook, (), (Refresh), (), ())

private:
    void apply_scale();

    float size_ = kDefaultSize;
    float opacity_ = kAuthoredOpacity;
    bool collected_ = false;
    std::vector<std::pair<Ref<Image>, float>> authored_;  // each image and its authored alpha
};

}  // namespace vt
