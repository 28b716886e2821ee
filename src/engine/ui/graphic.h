#pragma once
// Something drawn on a canvas: a colour and a material, over the object's RectLayout (added
// when the graphic is created if the object has none). Graphics with raycast_target catch the
// pointer (see EventSystem).
#include <memory>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace vt {

class RectLayout;
class Canvas;

class Graphic : public Behaviour {
public:
    Color color{1.f, 1.f, 1.f, 1.f};
    bool raycast_target = true;

    // The material it is drawn with: its own, or the shared default of user-interface images.
    // Changes to the default show on every graphic that has none of its own.
    std::shared_ptr<Material> material() const;
    void set_material(std::shared_ptr<Material> m) { material_ = std::move(m); }
    bool has_own_material() const { return material_ != nullptr; }
    // Its own material; nullptr when it uses the default.
    const std::shared_ptr<Material>& own_material() const { return material_; }

    RectLayout* rect_layout() const;
    // The nearest canvas at or above this object.
    Canvas* canvas() const;

    void awake() override;

    BOOST_DESCRIBE_CLASS(Graphic, (), (color, raycast_target), (), ())

private:
    std::shared_ptr<Material> material_;
};

}  // namespace vt
