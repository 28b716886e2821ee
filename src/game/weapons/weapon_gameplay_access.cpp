// The gameplay components' way to the player's weapon (see game/gameplay/weapon_access.h),
// installed when the program starts: the scene's active weapon, its used ammunition, its clip and
// reserve, one shot and the AutoShoot switch.
#include "engine/core/engine.h"
#include "game/gameplay/weapon_access.h"
#include "game/weapons/auto_shoot.h"
#include "game/weapons/weapon_behavior.h"

namespace vt::game {

namespace {

Behaviour* active_weapon() { return engine().find_object_of_type<WeaponBehavior>(false); }

std::int32_t ammo_used(const Behaviour& weapon) {
    const auto* w = dynamic_cast<const WeaponBehavior*>(&weapon);
    return w ? w->AmmoUsed : 0;
}

WeaponAmmo ammo(const Behaviour& weapon) {
    const auto* w = dynamic_cast<const WeaponBehavior*>(&weapon);
    if (!w) return {};
    return {.firearm = w->is_firearm(), .magazine = w->has_clip(), .reloading = w->reloading(), .clip = w->bulletsLeft,
            .clip_size = w->bulletsPerClip, .reserve = w->ammo, .slot = w->weaponNumber};
}

void fire(Behaviour& weapon) {
    if (auto* w = dynamic_cast<WeaponBehavior*>(&weapon)) w->Fire();
}

void set_auto_fire_aid(bool on) {
    if (AutoShoot* aid = AutoShoot::Instance()) aid->canUse = on;
}

const bool installed = [] {
    set_weapon_access({.find = &active_weapon, .ammo_used = &ammo_used, .ammo = &ammo, .fire = &fire, .set_auto_fire_aid = &set_auto_fire_aid});
    return true;
}();

}  // namespace

}  // namespace vt::game
