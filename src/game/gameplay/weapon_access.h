#pragma once
// What the gameplay components need of the player's weapon, whose type lives in the weapons code
// above them: the scene's weapon, its used-ammunition count, one shot through its fire cycle, and
// the switch of the automatic fire aid. The weapons code installs these at start-up; until then
// each is empty and its users do without (the displays stay as they are, no shot is fired).
#include <cstdint>

namespace vt {
class Behaviour;
}

namespace vt::game {

struct WeaponAccess {
    Behaviour* (*find)() = nullptr;                          // the scene's active weapon, or nullptr
    std::int32_t (*ammo_used)(const Behaviour& weapon) = nullptr;  // its used-ammunition count
    void (*fire)(Behaviour& weapon) = nullptr;                // one shot, through every gate of Fire
    void (*set_auto_fire_aid)(bool on) = nullptr;             // the scene's automatic fire aid
};

void set_weapon_access(const WeaponAccess& access);
const WeaponAccess& weapon_access();

}  // namespace vt::game
