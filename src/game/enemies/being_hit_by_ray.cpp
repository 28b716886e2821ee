/*
 * IsCalled works as a latch that the first PerformAction closes and on_disable opens.
 */
#include "game/enemies/being_hit_by_ray.h"

#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(BeingHitByRay, "BeingHitByRay");

void BeingHitByRay::PerformAction() {
    if (IsCalled) return;
    // Set before the event, so a listener calling PerformAction again returns at once.
    IsCalled = true;
    Action.invoke();
}

void BeingHitByRay::on_disable() { IsCalled = false; }

}  // namespace vt::game
