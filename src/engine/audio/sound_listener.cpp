/*
 * Signs the listener up with the audio system while it is enabled and keeps the pointer, so
 * disabling leaves the same system.
 */
#include "engine/audio/sound_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(SoundListener, "SoundListener");

void SoundListener::on_enable() {
    system_ = &AudioSystem::ensure();
    system_->add_listener(*this);
}

void SoundListener::on_disable() {
    if (system_) system_->remove_listener(*this);
    system_ = nullptr;
}

}  // namespace vt
