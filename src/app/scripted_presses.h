#pragma once
// A developer's way to a screen of the game (`--press`): after the first scene has run a while,
// the steps are taken one at a time, each some frames after the last. A step is an object's path
// from a root object ("Canvas/Panels/Main Panel/Shop"): its button is pressed, as a tap would; or a
// path and an operation after '#' ("Mission/GamePlay#GameComplete"): the operation is called on
// the object's components. A step that finds nothing is logged and skipped.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace vt::app {

class ScriptedPresses : public Behaviour {
public:
    std::vector<std::string> steps;
    int frames_between = 30;

    // The steps of a --press value, separated by ';'.
    static std::vector<std::string> parse(const std::string& text);

    void update() override;

private:
    int wait_ = 0;
    std::size_t next_ = 0;
};

}  // namespace vt::app
