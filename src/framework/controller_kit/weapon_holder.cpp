/*
 * Each frame compares every non-null entry's own active flag with the wanted state and calls
 * set_active() only on a difference, so a changed index or list takes effect at the next update.
 */
#include "framework/controller_kit/weapon_holder.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(WeaponHolder, "WeaponHolder");

void WeaponHolder::update() {
    const bool in_range = current >= 0 && current < static_cast<int>(weapons.size());
    // An empty list does not use up the one warning; warned_ is never cleared, so later bad
    // indices stay silent.
    if (!in_range && !warned_ && !weapons.empty()) {
        warned_ = true;
        logf("WeaponHolder: no weapon at index {}", current);
    }
    for (int i = 0; i < static_cast<int>(weapons.size()); ++i) {
        GameObject* w = weapons[static_cast<std::size_t>(i)].get();
        if (!w) continue;
        const bool show = !hideWeapons && i == current;
        if (w->active_self() != show) w->set_active(show);
    }
}

}  // namespace vt
