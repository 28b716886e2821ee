#pragma once
// The hurt cue on the HUD: after a hit with an attacker the graphic on the same object (an arc)
// shows at full strength and fades over `showTime` real seconds. It stands near the screen's edge
// on the side the attacker stood, relative to where the player faces (up = ahead): on the ellipse
// through `edgeShare` of the parent's half width and half height, turned to face the centre.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt {

class Graphic;
class PlayerAgent;

class HurtIndicator : public Behaviour {
public:
    Ref<PlayerAgent> player;   // none: the first in the scene
    float showTime = 1.f;
    float maxAlpha = 0.8f;
    float edgeShare = 0.8f;

    // Screen angle of the last attacker in degrees, counter-clockwise from straight ahead.
    float cue_angle() const { return angle_; }

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(HurtIndicator, (), (player, showTime, maxAlpha, edgeShare), (), ())

private:
    Graphic* graphic_ = nullptr;
    float angle_ = 0;
};

}  // namespace vt
