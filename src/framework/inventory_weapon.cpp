/*
 * Registers the abstract weapon base with the component system.
 */
#include "framework/inventory_weapon.h"

#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(InventoryWeapon, "InventoryWeapon");

}  // namespace vt
