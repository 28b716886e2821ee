#pragma once
// Shows or hides a user-interface group as a whole, through the canvas group on its object (added
// when the object has none): shown is fully opaque, interactive and catching the pointer; hidden
// is transparent, not interactive, and lets the pointer through to what lies below.
#include <boost/describe.hpp>

#include "engine/core/component.h"

namespace vt {
class UiGroup;
}

namespace vt::game {

class CanvasGroupManager : public Behaviour {
public:
    void ActivateGroup();
    void DeactiveGroup();

    BOOST_DESCRIBE_CLASS(CanvasGroupManager, (), (ActivateGroup, DeactiveGroup), (), ())

private:
    UiGroup& group();
};

}  // namespace vt::game
