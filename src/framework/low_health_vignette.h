#pragma once
// The low-health warning on the HUD: the graphic on the same object (a red vignette over the
// whole screen) shows while the player's health is below `threshold` of full, stronger as health
// falls (up to `maxAlpha` near zero), with a slow pulse of `pulse` of its strength.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt {

class Graphic;
class PlayerAgent;

class LowHealthVignette : public Behaviour {
public:
    Ref<PlayerAgent> player;  // none: the first in the scene
    float threshold = 0.35f;
    float maxAlpha = 0.75f;
    float pulse = 0.2f;

    // The strength shown now, 0..maxAlpha.
    float strength() const { return strength_; }

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(LowHealthVignette, (), (player, threshold, maxAlpha, pulse), (), ())

private:
    Graphic* graphic_ = nullptr;
    float strength_ = 0.f;
};

}  // namespace vt
