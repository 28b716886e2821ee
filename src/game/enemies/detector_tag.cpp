#include "game/enemies/detector_tag.h"

#include "engine/reflect/component_registration.h"

namespace vt::game {

VT_COMPONENT(DetectorTag, "DetectorTag");

void DetectorTag::on_enable() { game_object().set_layer(kGazeLayer); }

void DetectorTag::late_update() {
    if (GameObject* action = ActionObject.get(); action && action->active_self() != IsVisible) action->set_active(IsVisible);
}

// Each call puts the clear 0.8 s after itself. Were a pending clear kept instead, it would come
// due while the gaze still rests here and, when this tag's after-frame step runs before the
// gaze's, hide the action object for a frame.
void DetectorTag::Fade() {
    cancel_invoke("Deactivate");
    invoke("Deactivate", kFadeSeconds);
}

}  // namespace vt::game
