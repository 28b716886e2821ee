#pragma once
// Raises one event list every time it is enabled (including the scene's load with its object
// active) and another every time it is disabled (including its object's deactivation and its
// destruction while active); it can also switch its own object off after a delay of game time.
#include <boost/describe.hpp>

#include "engine/reflect/scene_event.h"
#include "game/scripting/zu_attributes.h"
#include "game/scripting/zu_behaviour.h"

namespace vt::game::ZU {

class OnEnableEvent : public ZU_Behaviour {
public:
    SceneEvent Enable;
    SceneEvent Disable;

    // Deactivates this object `time` seconds of game time from now (the delayed call "UnActive").
    void AfterEffect(float time);

    void on_enable() override;
    void on_disable() override;

    static const ZU_EditorAttributes& EditorAttributes();

    BOOST_DESCRIBE_CLASS(OnEnableEvent, (ZU_Behaviour), (Enable, Disable, AfterEffect), (), ())

private:
    void UnActive();

    static const bool operations_registered_;
};

}  // namespace vt::game::ZU
