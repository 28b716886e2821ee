/*
 * Each frame flips the body's zoomed flag on request and eases the sway value; target_fov() then
 * derives the view from that flag whenever it is asked.
 */
#include "framework/aim_sights.h"

#include "framework/cam_and_weap_anims.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "framework/input_state.h"
#include "framework/inventory_weapon.h"
#include "framework/look_controller.h"
#include "framework/player_agent.h"
#include "framework/weapon_inventory.h"

namespace vt {

VT_COMPONENT(AimSights, "AimSights");

PlayerAgent* AimSights::body() const {
    if (player) return player.get();
    return game_object().get_component_in_parent<PlayerAgent>();
}

float AimSights::target_fov() const {
    PlayerAgent* b = body();
    InventoryWeapon* w = b ? b->current_weapon() : nullptr;
    // A zoomFOV that is zero, negative or not finite falls back to the default view.
    if (b && b->zoomed && w && std::isfinite(w->zoomFOV) && w->zoomFOV > 0.f) return w->zoomFOV;
    return defaultFov;
}

void AimSights::update() {
    PlayerAgent* b = body();
    if (!b) return;
    if (!player) player = b;
    InputState* in = b->input.get();
    WeaponInventory* inv = b->inventory.get();
    // The same conditions block zooming out as well as in.
    if (in && in->zoomPressed && b->current_weapon() && !reloading && !(inv && inv->switching)) b->zoomed = !b->zoomed;

    // The weapon leans against the turn and settles back.
    float turn = in ? in->lookX : 0.f;
    float target = clamp(-turn * swayAmount, -1.f, 1.f);
    float dt = engine().time().delta_time();
    // The exponential keeps the easing independent of frame rate: at swaySpeed 6 and a 1/60 s
    // frame, sideMove covers about 9.5% of the remaining gap.
    sideMove += (target - sideMove) * (1.f - std::exp(-swaySpeed * dt));
}

}  // namespace vt
