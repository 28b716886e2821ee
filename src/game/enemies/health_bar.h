#pragma once
// The player's health bar on the screen. On its first frame it finds the player, sets the
// player's hit points to full (120) and the bar to 0.92; afterwards, whenever the hit points
// change, the fill is hit points / 120 - 0.08 (the image clamps it to 0..1, so 9.6 points or
// fewer show an empty bar).
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "framework/player_agent.h"

namespace vt::game {

class HealthBar : public Behaviour {
public:
    static constexpr float kFullHealth = 120.f;
    static constexpr float kFillOffset = 0.08f;

    Ref<Image> healthBar;  // the image of the same object
    float oldHealth = -512.f;
    Ref<PlayerAgent> player;

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(HealthBar, (), (healthBar, oldHealth, player), (), ())
};

}  // namespace vt::game
