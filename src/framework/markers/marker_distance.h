#pragma once
// The distance read-out of the target marker on the same object: a label under the marker's icon
// showing the distance from the viewer's distance origin to the marked point in whole metres,
// truncated ("37m"). Hidden while this component or the marker is disabled.
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace vt {

class MarkerDistance : public Behaviour {
public:
    std::string suffix = "m";
    int fontSize = 20;
    Vec2 labelOffset{0.f, -38.f};  // canvas units from the icon's centre, at full scale

    // The metres shown at the last frame's end.
    int metres() const { return metres_; }
    // The label; nullptr until the marker's icon exists.
    Text* label() const { return label_.get(); }

    void on_enable() override;
    void on_disable() override;
    void late_update() override;

    BOOST_DESCRIBE_CLASS(MarkerDistance, (), (suffix, fontSize, labelOffset), (), ())

private:
    void build_label();
    void show_label(bool shown);

    Ref<Text> label_;
    std::string text_;
    int metres_ = 0;
};

}  // namespace vt
