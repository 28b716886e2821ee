#pragma once
// The colour of the target marker on the same object: its icon, its edge arrow and its distance
// read-out are tinted by `color` while this component is enabled, and drawn white when it is not.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vt {

class MarkerColor : public Behaviour {
public:
    Color color{1.f, 0.78f, 0.1f, 1.f};

    // The colour the marker's parts are drawn in now.
    Color shown_color() const;

    void on_disable() override;
    void late_update() override;

    BOOST_DESCRIBE_CLASS(MarkerColor, (), (color), (), ())

private:
    void apply(const Color& c) const;
};

}  // namespace vt
