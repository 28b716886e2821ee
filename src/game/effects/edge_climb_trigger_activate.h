#pragma once
// Re-enables another trigger box whenever anything enters its own trigger volume.
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/box_collider.h"

namespace vt::game {

class EdgeClimbTriggerActivate : public Behaviour {
public:
    Ref<BoxCollider> triggerToActivate;

    void on_trigger_enter(Collider& other) override;

    BOOST_DESCRIBE_CLASS(EdgeClimbTriggerActivate, (), (triggerToActivate), (), ())
};

}  // namespace vt::game
