/*
 * Collects the graphics and their opacities once in start(); update() then writes those opacities
 * or zero and eases the scale. Without a player it leaves both untouched.
 */
#include "framework/crosshair.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/graphic.h"
#include "framework/player_agent.h"
#include "framework/player_walker.h"

namespace vt {

VT_COMPONENT(Crosshair, "Crosshair");

void Crosshair::start() {
    std::vector<Graphic*> found;
    game_object().get_components_in_children(found);
    graphics_.assign(found.begin(), found.end());
    alphas_.clear();
    // Kept index for index with graphics_, since update() restores each opacity by position.
    for (Graphic* g : found) alphas_.push_back(g->color.a);
    if (!player) player = engine().find_object_of_type<PlayerAgent>();
}

void Crosshair::update() {
    PlayerAgent* body = player.get();
    if (!body) return;
    for (std::size_t i = 0; i < graphics_.size(); ++i)
        if (Graphic* g = graphics_[i].get()) g->color.a = body->zoomed ? 0.f : alphas_[i];

    float target = 0;
    if (PlayerWalker* w = body->walker.get(); w && w->moving)
        target = moveSpread * (w->sprintActive ? 2.f : 1.f) * (w->crouched ? 0.5f : 1.f);
    // Exponential easing depends on elapsed time, not frame count: at speed 10 a 0.1 s frame
    // covers about 63% of the gap, so 0 moves to 0.32 for a target of 0.5.
    spread_ += (target - spread_) * (1.f - std::exp(-spreadSpeed * engine().time().delta_time()));
    transform().set_local_scale(Vec3(1.f + spread_));
}

}  // namespace vt
