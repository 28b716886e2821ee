/*
 * Recomputes the warning's opacity from the player's health every frame, keeping no state between
 * frames but the result.
 */
#include "framework/low_health_vignette.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/graphic.h"
#include "framework/player_agent.h"

namespace vt {

VT_COMPONENT(LowHealthVignette, "LowHealthVignette");

void LowHealthVignette::start() {
    graphic_ = get_component<Graphic>();
    if (!player) player = engine().find_object_of_type<PlayerAgent>();
    if (graphic_) graphic_->color.a = 0.f;
}

void LowHealthVignette::update() {
    const PlayerAgent* body = player.get();
    if (!graphic_) return;
    // Starting from zero hides the graphic when there is no player, no threshold or no health
    // left.
    strength_ = 0.f;
    if (body && threshold > 0.f) {
        const float share = std::clamp(body->hitPoints / PlayerAgent::kFullHealth, 0.f, 1.f);
        const float low = std::clamp((threshold - share) / threshold, 0.f, 1.f);
        if (low > 0.f && body->hitPoints > 0.f) {
            const float beat = 0.5f + 0.5f * std::sin(engine().time().unscaled_time() * 4.f);
            // With the defaults, a health share of 0.175 gives low = 0.5 and 0.75 * 0.675, about
            // 0.51, at the top of the beat and 0.41 at the bottom.
            strength_ = maxAlpha * (0.35f + 0.65f * low) * (1.f - pulse + pulse * beat);
        }
    }
    graphic_->color.a = strength_;
}

}  // namespace vt
