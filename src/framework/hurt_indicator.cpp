/*
 * Each frame turns the time and direction of the player's last hit into an opacity, a rotation and
 * a position on the HUD. Without a player or a graphic update() changes nothing, and once the cue
 * has faded it returns early, so cue_angle() keeps the last angle.
 */
#include "framework/hurt_indicator.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_layout.h"
#include "framework/player_agent.h"

namespace vt {

VT_COMPONENT(HurtIndicator, "HurtIndicator");

void HurtIndicator::start() {
    graphic_ = get_component<Graphic>();
    if (!player) player = engine().find_object_of_type<PlayerAgent>();
    if (graphic_) graphic_->color.a = 0.f;
}

void HurtIndicator::update() {
    PlayerAgent* body = player.get();
    if (!body || !graphic_) return;
    const float since = body->last_hurt_time() < 0 ? kInfinity : engine().time().unscaled_time() - body->last_hurt_time();
    // The negated test also hides the cue for a NaN age.
    if (!(since < showTime)) {
        graphic_->color.a = 0.f;
        return;
    }
    graphic_->color.a = maxAlpha * (1.f - since / showTime);

    // The attacker's direction in the player's own frame: +z ahead, +x to the right.
    const Vec3 local = glm::inverse(body->transform().rotation()) * body->last_hurt_direction();
    angle_ = -std::atan2(local.x, local.z) * kRad2Deg;  // to the right is clockwise on screen
    transform().set_local_rotation(glm::angleAxis(angle_ * kDeg2Rad, kVecForward));
    if (RectLayout* r = get_component<RectLayout>())
        if (const RectLayout* parent = r->parent_rect_layout()) {
            const Vec2 half = parent->size() * 0.5f * edgeShare;
            const float a = angle_ * kDeg2Rad;
            // A hit from the right gives an angle of -90, so -sin is 1 and cos is 0: the cue sits
            // at (half.x, 0).
            r->set_anchored_position({-std::sin(a) * half.x, std::cos(a) * half.y});
        }
}

}  // namespace vt
