/*
 * Teleports the player's body and sets its view, and swaps between the player's camera and a
 * cinema camera. The swap is a two-state toggle: going in records which camera was shown and
 * whether it was already enabled, and coming back uses that record to restore it. The on-screen
 * controls are hidden and shown along with the swap.
 */
#include "framework/player_mover.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/character_mover.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_group.h"
#include "framework/inventory_weapon.h"
#include "framework/look_controller.h"
#include "framework/player_agent.h"

namespace vt {

VT_COMPONENT(PlayerMover, "PlayerMover");

void PlayerMover::MovePlayer(const Vec3& position, float yaw_degrees, float pitch_degrees) {
    // The check comes before any write, so a NaN or infinite coordinate leaves both the body and
    // the view as they were.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        logf("PlayerMover: refused a non-finite position");
        return;
    }
    GameObject* body = player ? &player->game_object() : &game_object();
    body->transform().set_position(position);
    LookController* l = look ? look.get() : get_component<LookController>();
    // The position is already set here, so without a LookController the player still moves and
    // keeps the old view.
    if (l) l->SetLook(yaw_degrees, pitch_degrees);
    else logf("PlayerMover on '{}': no LookController; the view was not set", game_object().name());
}

void PlayerMover::show_controls(bool on) {
    UiGroup* g = controlGroup.get();
    if (!g) return;
    g->set_alpha(on ? 1.f : 0.f);
    g->interactable = on;
    g->blocks_raycasts = on;
}

void PlayerMover::ToggleCinemaCamera() {
    if (!cinema_on_) {
        // Checked just on the way in; the way back works from shown_ and does not need
        // CameraObject.
        if (!CameraObject) {
            logf("PlayerMover on '{}': no cinema camera to switch to", game_object().name());
            return;
        }
        cinema_on_ = true;
        shown_ = CameraObject->get_component_in_children<Camera>();
        // Remembered so that a cinema camera that was already running is left running when the
        // view returns.
        shown_was_enabled_ = shown_ && shown_->enabled();
        if (!shown_) {
            // A bare object to look from: it gets a camera like the player's, off again after.
            Camera* cam = CameraObject->add_component<Camera>();
            if (Camera* own = playerCameraComp.get()) {
                cam->field_of_view = own->field_of_view;
                cam->near_clip_plane = own->near_clip_plane;
                cam->far_clip_plane = own->far_clip_plane;
                cam->culling_mask = own->culling_mask;
            }
            // shown_was_enabled_ is false on this path, so the added camera is switched off on the
            // way back.
            shown_ = cam;
        }
        shown_->set_enabled(true);
        if (playerCameraComp) playerCameraComp->set_enabled(false);
        show_controls(false);
        PlayerAgent* body = player ? player.get() : get_component<PlayerAgent>();
        if (InventoryWeapon* w = body ? body->current_weapon() : nullptr) w->CancelWeaponPull(true);
        return;
    }
    cinema_on_ = false;
    if (shown_ && !shown_was_enabled_) shown_->set_enabled(false);
    shown_ = nullptr;
    if (playerCameraComp) playerCameraComp->set_enabled(true);
    show_controls(true);
}

}  // namespace vt
