/*
 * Looks up the marker's parts once in awake and then enables or disables them together, with a
 * delayed call setting the state of the object itself.
 */
#include "game/enemies/indicator_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(IndicatorController, "IndicatorController");

void IndicatorController::awake() {
    Color = get_component<MarkerColor>();
    Tracker = get_component<MarkerDistance>();
    Target = get_component<TargetMarker>();
    if (!Tracker || !Target)
        logf("'{}': IndicatorController needs a TargetMarker and a MarkerDistance on its object; the missing part "
             "is skipped",
             game_object().name());
}

void IndicatorController::set_parts(bool on) {
    if (MarkerColor* c = Color.get()) c->set_enabled(on);
    if (MarkerDistance* d = Tracker.get()) d->set_enabled(on);
    if (TargetMarker* t = Target.get()) t->set_enabled(on);
}

void IndicatorController::IndicatorOn() { set_parts(true); }

void IndicatorController::IndicatorOff(bool state) {
    set_parts(false);
    // The delayed call takes no argument, so the state travels in this field; a second
    // IndicatorOff within the half second overwrites it, and the last state given wins.
    GlobalState = state;
    invoke("ApplyGlobalState", kStateDelay);
}

void IndicatorController::ApplyGlobalState() { game_object().set_active(GlobalState); }

}  // namespace vt::game
