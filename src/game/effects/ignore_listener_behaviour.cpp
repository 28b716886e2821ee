/*
 * Sets the pause exemption on the sibling sound source according to a stored setting.
 */
#include "game/effects/ignore_listener_behaviour.h"

#include "engine/audio/sound_source.h"
#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(IgnoreListenerBehaviour, "IgnoreListenerBehaviour");

void IgnoreListenerBehaviour::on_enable() {
    // A missing setting counts as On, and the flag is never cleared here.
    if (store().get_string(keys::Audio, keys::On) != keys::On) return;
    if (SoundSource* source = get_component<SoundSource>()) source->ignore_listener_pause = true;
}

}  // namespace vt::game
