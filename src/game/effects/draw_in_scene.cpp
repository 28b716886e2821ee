/*
 * Registers DrawInScene with the component system and adds no behaviour.
 */
#include "game/effects/draw_in_scene.h"

#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(DrawInScene, "DrawInScene");

}  // namespace vt::game
