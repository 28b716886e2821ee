/*
 * Switches one list of objects off and on through a shared helper that skips empty references.
 */
#include "game/weapons/sniper_mode.h"

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/render_system.h"

namespace vt::game {

VT_COMPONENT(SniperMode, "SniperMode");

void SniperMode::SniperOn() {
    show(false);
    render_settings().fog = false;
}

// Earlier states are not remembered, so an object that was inactive before SniperOn becomes active
// here too.
void SniperMode::SniperOff() { show(true); }

void SniperMode::show(bool on) {
    for (const Ref<GameObject>& o : Objects)
        if (GameObject* object = o.get()) object->set_active(on);
}

}  // namespace vt::game
