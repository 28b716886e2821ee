#pragma once
// Lets the sound source on its object play through the game's audio pause, when enabled while the
// stored "Audio" setting is "On"; otherwise it changes nothing.
#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt::game {

class IgnoreListenerBehaviour : public Behaviour {
public:
    void on_enable() override;

    BOOST_DESCRIBE_CLASS(IgnoreListenerBehaviour, (), (), (), ())
};

}  // namespace vt::game
