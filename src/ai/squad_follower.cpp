/*
 * Places a squad member relative to its captain, in a frame levelled to the ground so that the
 * captain's pitch does not shift it.
 */
#include "ai/squad_follower.h"

#include "ai/ai_base.h"
#include "ai/squad_captain.h"
#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(SquadFollower, "SquadFollower");

bool SquadFollower::formation_point(Vec3& out) const {
    SquadCaptain* c = captain.get();
    if (!c) return false;
    if (AiBase* leader = c->get_component<AiBase>(); leader && leader->state() != AiState::idle) return false;
    const Transform& t = c->transform();
    Vec3 f = t.forward();
    f.y = 0.0f;
    // A captain facing straight up or down leaves nothing to normalize, so world forward stands
    // in.
    if (glm::dot(f, f) < 1e-8f) f = kVecForward;
    f = glm::normalize(f);
    const Vec3 right(f.z, 0.0f, -f.x);
    out = t.position() + right * formationOffset.x + kVecUp * formationOffset.y + f * formationOffset.z;
    return true;
}

}  // namespace vt
