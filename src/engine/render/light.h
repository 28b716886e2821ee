#pragma once
// A light source. The enabled flag switches it on and off.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_list.h"

namespace vt {

enum class LightType { directional, point, spot };
BOOST_DESCRIBE_ENUM(LightType, directional, point, spot)

class Light : public Behaviour {
public:
    LightType type = LightType::point;
    Color color{1.f, 1.f, 1.f, 1.f};
    float intensity = 1.f;
    float range = 10.f;       // point and spot lights, world units
    float spot_angle = 30.f;  // full cone angle of a spot light, degrees

    bool on() const { return enabled(); }
    void set_on(bool on) { set_enabled(on); }

    void on_enable() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(Light, (), (type, color, intensity, range, spot_angle, set_on), (), ())

private:
    friend class RenderList<Light>;
    RenderSlot render_slot_;
};

}  // namespace vt
