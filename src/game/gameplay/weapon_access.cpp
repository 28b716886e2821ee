/*
 * Keeps one program-wide table of weapon hooks, built empty on first use and replaced whole by
 * each install.
 */
#include "game/gameplay/weapon_access.h"

namespace vt::game {

namespace {
WeaponAccess& installed() {
    static WeaponAccess access;
    return access;
}
}  // namespace

void set_weapon_access(const WeaponAccess& access) { installed() = access; }
const WeaponAccess& weapon_access() { return installed(); }

}  // namespace vt::game
