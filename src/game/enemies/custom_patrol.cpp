/*
 * start finds the agent and sends it off; update watches for arrival and calls GotoNextPoint,
 * which sets the destination and then advances the index. Between calls destPoint therefore names
 * the point after the one being walked to.
 */
#include "game/enemies/custom_patrol.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/navigation/nav_agent.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(CustomPatrol, "CustomPatrol");

void CustomPatrol::start() {
    agent = get_component<NavAgent>();
    if (NavAgent* a = agent.get()) a->auto_braking = false;
    else logf("CustomPatrol on '{}': no navigation agent on the object", game_object().name());
    GotoNextPoint();
}

void CustomPatrol::GotoNextPoint() {
    NavAgent* a = agent.get();
    // The empty check also keeps the modulo below from dividing by zero.
    if (points.empty() || !a) return;
    const int count = static_cast<int>(points.size());
    if (destPoint < 0 || destPoint >= count) {
        logf("CustomPatrol on '{}': point {} is outside its {} points; starting again at 0", game_object().name(),
             destPoint, count);
        destPoint = 0;
    }
    if (const Transform* point = points[static_cast<std::size_t>(destPoint)].get()) a->set_destination(point->position());
    else logf("CustomPatrol on '{}': point {} is missing; skipped", game_object().name(), destPoint);
    // Advances past a missing point too, so a gap cannot hold the index. With three points, 2
    // becomes (2 + 1) % 3 = 0.
    destPoint = (destPoint + 1) % count;
}

void CustomPatrol::update() {
    const NavAgent* a = agent.get();
    // Testing the distance before the path is ready could skip a point not yet walked to.
    if (!a || a->path_pending()) return;
    if (a->remaining_distance() < kArrivalDistance) GotoNextPoint();
}

}  // namespace vt::game
