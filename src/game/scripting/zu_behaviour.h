#pragma once
// The common base of the game's own behaviours. It carries the editor's state of a component's
// inspector page (which sections are folded open, which toolbar tab is selected) so that scene
// files keep it; nothing at run time reads it.
#include <cstdint>

#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt::game::ZU {

class ZU_Behaviour : public Behaviour {
public:
    bool openCloseEvents = false;
    bool openCloseWindow = false;
    std::int32_t selectedToolbar = 0;

    BOOST_DESCRIBE_CLASS(ZU_Behaviour, (), (openCloseEvents, openCloseWindow, selectedToolbar), (), ())
};

}  // namespace vt::game::ZU
