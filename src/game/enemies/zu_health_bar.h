#pragma once
// A health bar floating over a world object: every frame the bar's anchored position follows the
// object's place on the main camera's screen, relative to the centre of the screen-space panel it
// sits in. The owner of the health sets it up and reports the fill.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_layout.h"

namespace vt::game::ZU {

class ZU_HealthBar : public Behaviour {
public:
    Ref<RectLayout> targetCanvas;
    Ref<RectLayout> healthBar;
    Ref<Transform> objectToFollow;

    void SetHealthBarData(Transform& targetTransform, RectLayout& healthBarPanel);
    // Fill of the bar's image (0..1).
    void OnHealthChanged(float healthFill);
    void RepositionHealthBar();

    void update() override;

    BOOST_DESCRIBE_CLASS(ZU_HealthBar, (), (targetCanvas, healthBar, objectToFollow, OnHealthChanged,
                                            RepositionHealthBar),
                         (), ())
};

}  // namespace vt::game::ZU
