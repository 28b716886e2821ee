#pragma once
// A zoom button for a list of guns: SetFOV steps every gun's zoom through
// 2X -> 3X -> 4X -> 6X -> 2X (field of view 40, 35, 30, 25) and writes the step's label. The guns
// start at 2X when the component is created; the label keeps the scene's text until the first press.
#include <cstdint>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt {
class Text;
}

namespace vt::game {

class WeaponBehavior;

class ZoomSwitch : public Behaviour {
public:
    static constexpr float kStartFov = 40;  // 2X

    std::vector<Ref<WeaponBehavior>> Guns;
    Ref<Text> Zoom;
    std::int32_t CurrentActive = 0;

    void SetFOV();

    void awake() override;

    BOOST_DESCRIBE_CLASS(ZoomSwitch, (), (Guns, Zoom, CurrentActive, SetFOV), (), ())

private:
    void set_fov(float fov);
};

}  // namespace vt::game
