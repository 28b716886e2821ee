/*
 * Gaze hits set a flag, late_update carries it over to ActionObject, and a delayed Deactivate
 * clears it.
 */
#include "game/enemies/detector_tag.h"

#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(DetectorTag, "DetectorTag");

void DetectorTag::on_enable() { game_object().set_layer(kGazeLayer); }

void DetectorTag::late_update() {
    if (GameObject* action = ActionObject.get(); action && action->active_self() != IsVisible) action->set_active(IsVisible);
}

void DetectorTag::Fade() {
    // A pending clear is not postponed: hits at 0 and 0.5 s still clear at 0.8 s.
    if (!is_invoking("Deactivate")) invoke("Deactivate", kFadeSeconds);
}

}  // namespace vt::game
