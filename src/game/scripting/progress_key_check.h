#pragma once
// Shows or hides its own object and raises one of two events by whether a progress key exists
// (whatever its value). The check runs when the component is created and every time it is
// enabled, so an object that starts active checks twice at load (unless the first check switched
// it off).
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/reflect/scene_event.h"

namespace vt::game::ZU {

class ProgressKeyCheck : public Behaviour {
public:
    std::string Key;
    SceneEvent KeyExist;     // after the object is switched off, when ShouldDeactivate is set
    SceneEvent KeyNotExist;  // after the object is switched on
    bool ShouldDeactivate = false;

    void awake() override;
    void on_enable() override;

    BOOST_DESCRIBE_CLASS(ProgressKeyCheck, (), (Key, KeyExist, KeyNotExist, ShouldDeactivate), (), ())

private:
    void check();
};

}  // namespace vt::game::ZU
