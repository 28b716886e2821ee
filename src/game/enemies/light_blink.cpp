/*
 * Starts a blink loop and a one-shot countdown on enabling; On and Off keep the loop going by
 * booking each other.
 */
#include "game/enemies/light_blink.h"

#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(LightBlink, "LightBlink");

void LightBlink::on_enable() {
    // A chain left running from an earlier sighting is replaced, so the light keeps one rhythm.
    cancel_invoke("On");
    // Either half may be the pending one, so both names are cancelled. At a BlinkSpeed of 0.5 the
    // light then comes on at 0.5 s and goes off at 1 s.
    cancel_invoke("Off");
    invoke("On", BlinkSpeed);
    invoke("PlayerDetected", kAlarmSeconds);
    GameObject* cam = Cam.get();
    const Transform* player = Player.get();
    if (cam && player) cam->transform().look_at(player->position());
}

void LightBlink::on_disable() { cancel_invoke("PlayerDetected"); }

void LightBlink::On() {
    if (GameObject* light = Target.get()) light->set_active(true);
    invoke("Off", BlinkSpeed);
}

void LightBlink::Off() {
    if (GameObject* light = Target.get()) light->set_active(false);
    invoke("On", BlinkSpeed);
}

void LightBlink::PlayerDetected() {
    if (GameObject* light = RedLight.get()) light->set_active(true);
    if (GameObject* group = RedBlinkLight.get()) group->set_active(false);
    onDie.invoke();
}

}  // namespace vt::game
