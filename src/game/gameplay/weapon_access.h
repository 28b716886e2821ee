#pragma once
// What the gameplay components need of the player's weapon, whose type lives in the weapons code
// above them: the scene's weapon, its used-ammunition count, its ammunition as the HUD reads it,
// one shot through its fire cycle, and the switch of the automatic fire aid. The weapons code installs these at start-up; until then
// each is empty and its users do without (the displays stay as they are, no shot is fired).
#include <cstdint>

namespace vt {
class Behaviour;
}

namespace vt::game {

// A weapon's ammunition as the HUD shows it.
struct WeaponAmmo {
    bool firearm = false;      // false: unarmed or a melee weapon, no ammunition to show
    bool magazine = true;      // loads a clip (false: every shot takes one from the reserve)
    bool reloading = false;
    std::int32_t clip = 0;     // rounds in the clip
    std::int32_t clip_size = 0;
    std::int32_t reserve = 0;
    std::int32_t slot = 0;     // the inventory slot (weaponNumber) of the weapon
};

struct WeaponAccess {
    Behaviour* (*find)() = nullptr;                          // the scene's active weapon, or nullptr
    std::int32_t (*ammo_used)(const Behaviour& weapon) = nullptr;  // its used-ammunition count
    WeaponAmmo (*ammo)(const Behaviour& weapon) = nullptr;         // its clip, reserve and state
    void (*fire)(Behaviour& weapon) = nullptr;                // one shot, through every gate of Fire
    void (*set_auto_fire_aid)(bool on) = nullptr;             // the scene's automatic fire aid
};

void set_weapon_access(const WeaponAccess& access);
const WeaponAccess& weapon_access();

}  // namespace vt::game
