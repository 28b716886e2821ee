#pragma once
// The ears of positioned sound, usually on the camera. The first enabled listener is used; without
// one, positioned sources play as plain stereo.
#include "engine/core/component.h"

namespace vt {

class AudioSystem;

class SoundListener : public Behaviour {
public:
    void on_enable() override;
    void on_disable() override;

private:
    AudioSystem* system_ = nullptr;
};

}  // namespace vt
