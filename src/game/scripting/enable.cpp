/*
 * Registers the component under the name "Enable" and adds no behaviour.
 */
#include "game/scripting/enable.h"

#include "engine/reflect/component_registration.h"

namespace vt::game::ZU {

VT_COMPONENT(Enable, "Enable");

}  // namespace vt::game::ZU
