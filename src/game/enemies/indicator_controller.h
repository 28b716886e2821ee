#pragma once
// Switches the objective marker on its object on and off as a whole: the marker, its distance
// read-out and, when the object has one, its colour. Switched off, the object itself is set
// active or inactive by the state given, half a second of game time later (so a marker can be
// retired together with its target).
#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "framework/markers/marker_color.h"
#include "framework/markers/marker_distance.h"
#include "framework/markers/target_marker.h"

namespace vt::game {

class IndicatorController : public Behaviour {
public:
    static constexpr float kStateDelay = 0.5f;

    Ref<MarkerColor> Color;       // optional
    Ref<MarkerDistance> Tracker;  // required
    Ref<TargetMarker> Target;     // required
    bool GlobalState = false;

    void IndicatorOn();
    void IndicatorOff(bool state);
    // The delayed half of IndicatorOff: the object's own state.
    void ApplyGlobalState();

    void awake() override;

    BOOST_DESCRIBE_CLASS(IndicatorController, (),
                         (Color, Tracker, Target, GlobalState, IndicatorOn, IndicatorOff, ApplyGlobalState), (), ())

private:
    void set_parts(bool on);
};

}  // namespace vt::game
