#pragma once
// The settings page's player choices beyond sound and quality: the look sensitivity (a factor on
// the drag speed of the view, 0.2 to 3 in steps of 0.1), whether the auto-fire aids may shoot
// by themselves, and the render scale (the most pixels drawn per screen point on a dense screen:
// 1x, 1.5x, 2x or 3x). Each is stored at once, under keys of its own ("LookSensitivity", a float,
// default 1; "AutoFire", "On" or "Off", default on: anything but "Off" is on; "RenderScale", a
// float, default 1.5, a stored value that is not one of the choices reads as the nearest one);
// and the touch controls' size and opacity ("ControlsSize", a factor 0.8 to 1.3, and
// "ControlsOpacity", the backplates' opacity 0.25 to 1; see framework/controls_look.h), each
// cycled through its choices and shown as a percentage.
#include <array>
#include <string_view>

#include <boost/describe.hpp>

#include "engine/core/ref.h"
#include "game/scripting/zu_behaviour.h"

namespace vt {
class Text;
}

namespace vt::game {

namespace keys {
inline constexpr std::string_view LookSensitivity = "LookSensitivity";
inline constexpr std::string_view AutoFire = "AutoFire";
inline constexpr std::string_view RenderScale = "RenderScale";
}  // namespace keys

class GameSettings : public ZU::ZU_Behaviour {
public:
    static constexpr float kDefaultSensitivity = 1.f;
    static constexpr float kMinSensitivity = 0.2f;
    static constexpr float kMaxSensitivity = 3.f;
    static constexpr float kSensitivityStep = 0.1f;

    Ref<Text> SensitivityText;  // the stored sensitivity, as the player reads it
    Ref<Text> AutoFireLabel;    // "ON" or "OFF"
    Ref<Text> RenderScaleLabel; // "1.5x"
    Ref<Text> ControlsSizeLabel;     // "SIZE 100%"
    Ref<Text> ControlsOpacityLabel;  // "OPACITY 50%"
    static constexpr std::array<float, 4> kRenderScales{1.f, 1.5f, 2.f, 3.f};
    static constexpr std::array<float, 5> kControlsSizes{0.8f, 0.9f, 1.f, 1.15f, 1.3f};
    static constexpr std::array<float, 4> kControlsOpacities{0.25f, 0.5f, 0.75f, 1.f};

    void RaiseSensitivity();
    void LowerSensitivity();
    void ToggleAutoFire();
    // The next render scale (after the largest, the smallest), applied at once.
    void CycleRenderScale();
    // The next controls' size or opacity (after the largest, the smallest), stored at once; the
    // controls take it when a mission starts.
    void CycleControlsSize();
    void CycleControlsOpacity();

    // The stored choices, as every reader should take them: a stored sensitivity outside the
    // range (or not a number) reads as the nearest allowed value (the default for NaN).
    static float sensitivity();
    static bool auto_fire();
    static float render_scale();

    void start() override;

    BOOST_DESCRIBE_CLASS(GameSettings, (ZU::ZU_Behaviour),
                         (SensitivityText, AutoFireLabel, RenderScaleLabel, ControlsSizeLabel, ControlsOpacityLabel,
                          RaiseSensitivity, LowerSensitivity, ToggleAutoFire, CycleRenderScale, CycleControlsSize,
                          CycleControlsOpacity),
                         (), ())

private:
    void step_sensitivity(int steps);
    void refresh();
};

}  // namespace vt::game
