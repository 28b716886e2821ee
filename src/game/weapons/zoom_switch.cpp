/*
 * Each press looks up the counter's step in a table, writes its field of view to the listed guns
 * that exist and its label to the text.
 */
#include "game/weapons/zoom_switch.h"

#include "engine/reflect/component_registration.h"
#include "engine/ui/text.h"
#include "game/weapons/weapon_behavior.h"
#include "game/weapons/zoom_steps.h"

namespace vt::game {

VT_COMPONENT(ZoomSwitch, "ZoomSwitch");

namespace {
constexpr ZoomStep kSteps[] = {{35, "3X"}, {30, "4X"}, {25, "6X"}, {ZoomSwitch::kStartFov, "2X"}};
}

void ZoomSwitch::awake() { set_fov(kStartFov); }

void ZoomSwitch::SetFOV() {
    const std::int32_t step = CurrentActive++;
    const ZoomStep* chosen = zoom_step_for(kSteps, step);
    if (!chosen) return;
    set_fov(chosen->fov);
    if (Text* label = Zoom.get()) label->set_text(chosen->label);
    // The increment left 3, which has no step; -1 makes the fourth press choose 2X and leave 0.
    if (step == kLastZoomStep) CurrentActive = -1;
}

void ZoomSwitch::set_fov(float fov) {
    for (const Ref<WeaponBehavior>& g : Guns)
        if (WeaponBehavior* gun = g.get()) gun->zoomFOV = fov;
}

}  // namespace vt::game
