/*
 * Passes an agent's calls on to the navigation system that holds it, which does the planning and
 * walking. Enabling the agent adds it there; without a system the calls give a neutral answer such
 * as false, zero or an invalid path.
 */
#include "engine/navigation/nav_agent.h"

#include "engine/core/game_object.h"
#include "engine/navigation/navigation_system.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(NavAgent, "NavAgent");

void NavAgent::on_enable() { navigation().add_agent(*this); }

void NavAgent::on_disable() {
    if (run_.system) run_.system->remove_agent(*this);
}

bool NavAgent::set_destination(const Vec3& target) {
    if (!run_.system || !is_active_and_enabled()) return false;
    return run_.system->request(*this, target);
}

void NavAgent::reset_path() {
    // Without a system only the flags are cleared; the destination and the stopped state stay.
    if (run_.system)
        run_.system->reset(*this);
    else
        run_.requested = run_.has_path = run_.arrived = run_.partial = false;
}

bool NavAgent::path_pending() const { return run_.system && run_.system->path_pending(*this); }

bool NavAgent::has_path() const { return run_.has_path; }

NavPathStatus NavAgent::path_status() const {
    // Tested first, so a partial flag without a path is not reported as a path.
    if (!run_.has_path) return NavPathStatus::invalid;
    return run_.partial ? NavPathStatus::partial : NavPathStatus::complete;
}

float NavAgent::remaining_distance() const { return run_.system ? run_.system->remaining_distance(*this) : 0.0f; }

bool NavAgent::warp(const Vec3& position) {
    if (!run_.system || !is_active_and_enabled()) return false;
    return run_.system->warp(*this, position);
}

Vec3 NavAgent::velocity() const { return run_.system ? run_.system->velocity(*this) : Vec3(0.0f); }

NavPathStatus NavAgent::calculate_path(const Vec3& target, NavPath& out) const {
    // Starts from the transform and stores nothing in the agent, so a walk in progress is not
    // disturbed.
    if (run_.system) return run_.system->find_path(transform().position(), target, out);
    out.corners.clear();
    out.status = NavPathStatus::invalid;
    return out.status;
}

}  // namespace vt
