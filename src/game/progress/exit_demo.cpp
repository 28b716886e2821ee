#include "game/progress/exit_demo.h"

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/input/input_system.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(ExitDemo, "ExitDemo");

// The input system is made sure of at creation, so that the per-frame check only reads it.
void ExitDemo::awake() { InputSystem::ensure(); }

void ExitDemo::update() {
    if (InputSystem* in = engine().system<InputSystem>(); in && in->key(KeyCode::escape)) device::quit();
}

}  // namespace vt::game
