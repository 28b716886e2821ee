/*
 * Compares the player's zoom flag and current weapon slot each frame and switches the overlay and
 * weapon camera to match. SetFOV and ZoomOff only change the values this and the rifles work from,
 * so they need not touch the overlay themselves. Both rifles are kept at the same zoom step.
 */
#include "game/weapons/custom_cross_hair.h"

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "framework/player_agent.h"
#include "framework/weapon_inventory.h"
#include "game/weapons/weapon_behavior.h"
#include "game/weapons/zoom_steps.h"

namespace vt::game {

VT_COMPONENT(CustomCrossHair, "CustomCrossHair");

namespace {

// The starting view stands last because awake() has already applied it, so stepping begins with 4X
// and comes round to the start.
constexpr ZoomStep kScopeSteps[] = {{15, "4X"}, {12, "6X"}, {7, "8X"}, {CustomCrossHair::kStartFov, "2X"}};

WeaponBehavior* weapon_in_slot(const WeaponInventory& inventory, int slot) {
    for (int i = 0; i < inventory.weapon_count(); ++i)
        if (auto* w = dynamic_cast<WeaponBehavior*>(inventory.weapon_at(i)); w && w->weaponNumber == slot) return w;
    return nullptr;
}

}  // namespace

void CustomCrossHair::awake() {
    if (const WeaponInventory* inventory = Weapon_.get()) {
        // A rifle set in the scene is kept; one not found in the inventory stays empty and is
        // skipped later.
        if (!Sniper01) Sniper01 = weapon_in_slot(*inventory, kFirstSniperSlot);
        if (!Sniper02) Sniper02 = weapon_in_slot(*inventory, kSecondSniperSlot);
    }
    // Comes after the lookup so that rifles found there get the starting zoom too.
    set_rifles_fov(kStartFov);
}

bool CustomCrossHair::scoped() const {
    const PlayerAgent* body = Player.get();
    const WeaponInventory* inventory = Weapon_.get();
    if (!body || !body->zoomed || !inventory) return false;
    const InventoryWeapon* current = inventory->current();
    // Goes by slot number, not by the two rifle references, so the overlay works even when those
    // are empty.
    return current && (current->weaponNumber == kFirstSniperSlot || current->weaponNumber == kSecondSniperSlot);
}

void CustomCrossHair::late_update() { show_overlay(scoped()); }

void CustomCrossHair::show_overlay(bool on) {
    if (Camera* cam = WeaponCam.get()) cam->set_enabled(!on);
    for (const Ref<GameObject>& o : Objects)
        if (GameObject* object = o.get()) object->set_active(on);
}

void CustomCrossHair::SetFOV() {
    const std::int32_t step = CurrentActive++;
    const ZoomStep* chosen = zoom_step_for(kScopeSteps, step);
    // A step without an entry leaves zoom and label as they were, though the counter has already
    // moved on.
    if (!chosen) return;
    set_rifles_fov(chosen->fov);
    if (Text* label = Zoom.get()) label->set_text(chosen->label);
    if (step == kLastZoomStep) CurrentActive = -1;
}

void CustomCrossHair::ZoomOff() {
    if (PlayerAgent* body = Player.get()) body->zoomed = false;
}

void CustomCrossHair::set_rifles_fov(float fov) {
    for (WeaponBehavior* rifle : {Sniper01.get(), Sniper02.get()})
        if (rifle) rifle->zoomFOV = fov;
}

}  // namespace vt::game
