#pragma once
// The ears of positioned sound, usually on the camera. The first enabled listener is used; without
// one, positioned sources play as plain stereo.
#include "engine/core/component.h"

namespace vt {

class AudioSystem;

class SoundListener : public Behaviour {
public:
    SoundListener() = default;
    // Copies (instantiate) take the settings only, starting from a fresh Behaviour: the base's own
    // copy would carry the original's enable and update-list bookkeeping.
    SoundListener(const SoundListener&) : Behaviour() {}
    SoundListener& operator=(const SoundListener&) = delete;

    void on_enable() override;
    void on_disable() override;

private:
    AudioSystem* system_ = nullptr;
};

}  // namespace vt
