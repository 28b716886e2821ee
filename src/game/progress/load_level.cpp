/*
 * Shows a splash at start, hides it from a timed routine, and loads scenes on request.
 */
#include "game/progress/load_level.h"

#include "engine/core/engine.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(LoadLevel, "LoadLevel");

void LoadLevel::LoadLevelByIndex(int index) { engine().load_scene(index); }

void LoadLevel::start() {
    if (GameObject* splash = Splash.get()) splash->set_active(true);
    start_routine("hide_splash", hide_splash());
}

Routine LoadLevel::hide_splash() {
    co_await wait_seconds(DelayForSlash);
    // Looked up again after the wait, since the object may have gone in the meantime.
    if (GameObject* splash = Splash.get()) splash->set_active(false);
}

}  // namespace vt::game
