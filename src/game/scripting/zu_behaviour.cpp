/*
 * Registers the shared base as a component under its own name.
 */
#include "game/scripting/zu_behaviour.h"

#include "engine/reflect/component_registration.h"

namespace vt::game::ZU {

VT_COMPONENT(ZU_Behaviour, "ZU_Behaviour");

}  // namespace vt::game::ZU
