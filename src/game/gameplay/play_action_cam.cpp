/*
 * Registers the component and forwards Instance() to the shared scene lookup; the flags are
 * changed elsewhere.
 */
#include "game/gameplay/play_action_cam.h"

#include "engine/core/engine.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(PlayActionCam, "PlayActionCam");

PlayActionCam* PlayActionCam::Instance() { return SceneSingleton<PlayActionCam>::instance(); }

}  // namespace vt::game
