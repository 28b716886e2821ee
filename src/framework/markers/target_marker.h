#pragma once
// An objective marker on a target object: an icon on the marker layer over the target while it is
// in view, an arrow on the screen's edge turned towards it while it is not (see
// marker_placement.h for the sides), both scaled by the viewer's distance rule. The icon object
// is made when the marker is first enabled and hidden while the marker is disabled; the colour
// (MarkerColor) and the distance read-out (MarkerDistance) beside it on the same object are the
// marker's other two parts.
#include <memory>
#include <string_view>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "framework/markers/marker_placement.h"

namespace vt {

class TargetMarker : public Behaviour {
public:
    static constexpr std::string_view kDefaultIcon = "ui/marker";
    static constexpr std::string_view kDefaultArrow = "ui/marker-arrow";

    std::shared_ptr<Sprite> onScreenIcon;    // none: "ui/marker"
    std::shared_ptr<Sprite> offScreenArrow;  // none: "ui/marker-arrow"; drawn pointing up
    Vec2 iconSize{48.f, 48.f};               // canvas units at full scale
    Vec3 worldOffset{0.f};                   // from the object's position to the marked point
    bool showOffScreen = true;               // false: nothing while the target is out of view

    // The marked point in the world.
    Vec3 target_point() const { return transform().position() + worldOffset; }
    // Where the marker was placed at the last frame's end, how far the target was from the
    // viewer's distance origin, and the scale that gave.
    const MarkerPlacement& placement() const { return placement_; }
    bool on_screen() const { return placement_.on_screen; }
    float distance() const { return distance_; }
    float scale() const { return scale_; }
    // The icon's parts; nullptr before the first enabling or once the layer is gone.
    RectLayout* icon() const { return icon_.get(); }
    Image* icon_image() const { return image_.get(); }
    // Whether the icon shows this frame (enabled, a camera to place it for, and on screen or
    // allowed off screen).
    bool icon_shown() const;

    // Places the icon now (the marker does this after every frame's updates).
    void Refresh();

    void on_enable() override;
    void on_disable() override;
    void late_update() override;
    void on_destroy() override;

    BOOST_DESCRIBE_CLASS(TargetMarker, (), (onScreenIcon, offScreenArrow, iconSize, worldOffset, showOffScreen, Refresh),
                         (), ())

private:
    void build_icon();
    void show_icon(bool shown);

    Ref<GameObject> icon_object_;
    Ref<RectLayout> icon_;
    Ref<Image> image_;
    MarkerPlacement placement_;
    float distance_ = 0.f;
    float scale_ = 1.f;
};

}  // namespace vt
