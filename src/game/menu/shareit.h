#pragma once
// Opens a link bound in the scene (sharing, feedback mail) through the device's link opener:
// only http, https and mailto links are opened; headless runs log them.
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt::game {

class Shareit : public Behaviour {
public:
    void Share(std::string link);

    BOOST_DESCRIBE_CLASS(Shareit, (), (Share), (), ())
};

}  // namespace vt::game
