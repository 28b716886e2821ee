#pragma once
// Gives any menu button the menu's click: when created it adds Play to the click list of the
// button on its object; Play plays the menu manager's click clip on its click channel (so it
// sounds only in the menu scene, where the menu manager lives).
#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt::game {

class ClickSound : public Behaviour {
public:
    void Play();

    void awake() override;

    BOOST_DESCRIBE_CLASS(ClickSound, (), (Play), (), ())
};

}  // namespace vt::game
