#pragma once
// The crosshair: the graphics on its object and below it are shown while the player is not aiming
// down the sights, and it opens with movement (its scale grows with the walker's speed).
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt {

class Graphic;
class PlayerAgent;

class Crosshair : public Behaviour {
public:
    Ref<PlayerAgent> player;     // none: the first in the scene
    float moveSpread = 0.5f;     // extra scale at full walking speed
    float spreadSpeed = 10.f;    // 1/s

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(Crosshair, (), (player, moveSpread, spreadSpeed), (), ())

private:
    std::vector<Ref<Graphic>> graphics_;
    std::vector<float> alphas_;   // each graphic's own opacity while shown
    float spread_ = 0;
};

}  // namespace vt
