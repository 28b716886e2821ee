#pragma once
// The weapons the player carries: one object per weapon in `weaponOrder` (each with a component
// deriving from InventoryWeapon), exactly one shown at a time. Switching hides the weapon in hand,
// shows the new one and calls its InitializeWeapon while `switching` is set (the weapon's ready
// step runs only then); `switching` clears `switchTime` seconds later.
//
// The first weapon comes from the first-slot hook when the game attaches one (a slot number,
// 1 = the first; asked on the inventory's first frame), else `firstWeaponSlot`. A slot no carried weapon answers to falls back to slot
// 1 with one log line.
//
// The grenade flags are kept here for the weapon's pull-and-throw flow; the inventory itself does
// not throw.
#include <functional>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace vt {

class InventoryWeapon;
class PlayerWalker;

class WeaponInventory : public Behaviour {
public:
    using FirstSlotHook = std::function<int()>;

    // --- settings -----------------------------------------------------------------------------
    std::vector<Ref<GameObject>> weaponOrder;  // the weapon objects
    int firstWeaponSlot = 1;
    float switchTime = 0.3f;        // seconds the switching flag stays set
    int grenadeWeapon = -1;         // weaponNumber of the grenade (-1: none)
    Color shadeColor{1.f, 1.f, 1.f, 1.f};
    Ref<GameObject> sunLight;
    Vec3 waterMuzzleFlashColor{0.5f, 0.6f, 0.7f};
    Ref<PlayerWalker> walker;       // none: found above the holder

    // --- state --------------------------------------------------------------------------------
    int currentWeapon = -1;         // index in weaponOrder of the weapon in hand (-1: none)
    bool switching = false;
    bool offhandThrowActive = false;
    bool pullGrenade = false;
    bool grenadeThrown = false;
    bool displayingGrenade = false;
    float sprintSwitchTime = 0;

    // --- operations ---------------------------------------------------------------------------
    // Switches to the carried weapon answering to `slot`; unknown or not carried: a log line.
    void SelectWeapon(int slot);
    void NextWeapon();
    void PreviousWeapon();

    void set_first_slot_hook(FirstSlotHook hook) { first_slot_hook_ = std::move(hook); }
    // The hook of every inventory without one of its own, also those made later; empty removes it.
    static void set_first_slot_hook_for_every_inventory(FirstSlotHook hook) { every_inventory_hook() = std::move(hook); }

    InventoryWeapon* current() const;
    InventoryWeapon* weapon_at(int index) const;  // out of range or no weapon there: nullptr
    int weapon_count() const { return static_cast<int>(weaponOrder.size()); }

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(WeaponInventory, (),
                         (weaponOrder, firstWeaponSlot, switchTime, grenadeWeapon, shadeColor, sunLight,
                          waterMuzzleFlashColor, walker, currentWeapon, switching, offhandThrowActive, pullGrenade,
                          grenadeThrown, displayingGrenade, sprintSwitchTime, SelectWeapon, NextWeapon,
                          PreviousWeapon),
                         (), ())

private:
    static FirstSlotHook& every_inventory_hook();
    int index_of_slot(int slot) const;
    void switch_to(int index, bool as_switch);
    void cycle(int step);

    FirstSlotHook first_slot_hook_;
    float switch_started_ = 0;
};

}  // namespace vt
