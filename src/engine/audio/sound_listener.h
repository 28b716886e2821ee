#pragma once
// The ears of positioned sound, usually on the camera. The first enabled listener is used; without
// one, positioned sources play as plain stereo. Colliders on `occlusionLayers` between the
// listener and a positioned source muffle it (where the scene has physics).
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/reflect/field_types.h"

namespace vt {

class AudioSystem;

class SoundListener : public Behaviour {
public:
    LayerMask occlusionLayers{1u};

    void on_enable() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(SoundListener, (), (occlusionLayers), (), ())

private:
    AudioSystem* system_ = nullptr;
};

}  // namespace vt
