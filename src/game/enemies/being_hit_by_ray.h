#pragma once
// A one-shot reaction to being aimed at: the player's aim ray (HitCheck) or a scene event calls
// PerformAction, which raises Action once. Disabling the component arms it again.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/reflect/scene_event.h"

namespace vt::game {

class BeingHitByRay : public Behaviour {
public:
    SceneEvent Action;
    bool IsCalled = false;

    void PerformAction();

    void on_disable() override;

    BOOST_DESCRIBE_CLASS(BeingHitByRay, (), (Action, IsCalled, PerformAction), (), ())
};

}  // namespace vt::game
