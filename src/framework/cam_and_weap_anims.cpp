/*
 * Registers the component; its fields are plain storage without logic.
 */
#include "framework/cam_and_weap_anims.h"

#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(CamAndWeapAnims, "CamAndWeapAnims");

}  // namespace vt
