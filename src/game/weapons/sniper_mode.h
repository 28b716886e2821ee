#pragma once
// The sniper view: SniperOn hides a set of scene objects (clutter in the line of sight) and
// switches the scene's fog off; SniperOff shows the objects again and leaves the fog off.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt::game {

class SniperMode : public Behaviour {
public:
    std::vector<Ref<GameObject>> Objects;

    void SniperOn();
    void SniperOff();

    BOOST_DESCRIBE_CLASS(SniperMode, (), (Objects, SniperOn, SniperOff), (), ())

private:
    void show(bool on);
};

}  // namespace vt::game
