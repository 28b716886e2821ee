#pragma once
// A weapon as the player's inventory and aiming aids see it: the identity settings the inventory
// uses to list, cycle and drop weapons, the few values the camera and the aids read of the weapon
// in hand, and the three calls the framework makes on it. The weapon component proper derives from
// this and does everything else.
//
// One weapon object per weapon sits under the weapon holder; the inventory shows one at a time.
#include <cstdint>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt {

class InventoryWeapon : public Behaviour {
public:
    // --- identity, read by the inventory ------------------------------------------------------
    int weaponNumber = 0;           // the inventory slot this weapon answers to (1 = first slot)
    bool haveWeapon = true;         // carried: only carried weapons are selectable
    bool cycleSelect = true;        // reachable by next/previous
    bool droppable = false;
    bool addsToTotalWeaps = true;   // counts towards the number of weapons carried
    bool dropWillDupe = false;      // dropping leaves a copy of the pickup instead of moving it
    Ref<GameObject> weaponDropObj;  // the pickup left in the world when dropped

    // --- read by the camera and the aiming aids -----------------------------------------------
    float range = 100.f;                   // hit-scan reach, world units
    std::uint32_t bulletMask = 0xFFFFFFFFu;  // layers a shot can hit (bit n = layer n)
    float zoomFOV = 40.f;                  // vertical field of view while aiming down the sights

    // --- calls made by the framework ----------------------------------------------------------
    // The inventory made this weapon the current one (its object has just been shown).
    virtual void InitializeWeapon() = 0;
    // Whether the weapon wants to (or did) start a reload now.
    virtual bool CheckForReload() = 0;
    // Abandons a pull (grenade pin, bow draw) in progress; `neutralAnim` returns it to its idle pose.
    virtual void CancelWeaponPull(bool neutralAnim) = 0;

    BOOST_DESCRIBE_CLASS(InventoryWeapon, (),
                         (weaponNumber, haveWeapon, cycleSelect, droppable, addsToTotalWeaps, dropWillDupe,
                          weaponDropObj, range, bulletMask, zoomFOV, InitializeWeapon, CheckForReload,
                          CancelWeaponPull),
                         (), ())
};

}  // namespace vt
