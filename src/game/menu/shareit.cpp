/*
 * Hands the link unchanged to the device's link opener and ignores the result.
 */
#include "game/menu/shareit.h"

#include "engine/device/link_opener.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(Shareit, "Shareit");

void Shareit::Share(std::string link) { (void)device::open_link(link); }

}  // namespace vt::game
