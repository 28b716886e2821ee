/*
 * Registers WeaponMount with the component system; it has no code of its own.
 */
#include "framework/weapon_mount.h"

#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(WeaponMount, "WeaponMount");

}  // namespace vt
