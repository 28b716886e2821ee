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
// Which weapons are carried can come from the game too: the carried hook, when one is attached for
// every inventory, is asked on the first frame for each weapon's slot, and its answer (when it has
// one) replaces the weapon's `haveWeapon`; a weapon not carried cannot be drawn by any input.
//
// The player switches with the number keys (the slot), the wheel and the next-weapon button.
//
// The off-hand throw: the grenade button, with a carried grenade weapon (`grenadeWeapon` is its
// slot) that is not in hand and no switch under way, sets `offhandThrowActive` and `pullGrenade`
// and switches to the grenade. The grenade weapon pulls while `pullGrenade` is set (it clears the
// flag when the button is let go) and sets `grenadeThrown` when the throw has left; the inventory
// then waits `offhandReturnDelay` seconds and switches back to the weapon held before, clearing
// the throw's flags. A throw whose `offhandThrowActive` is cleared by someone else (the weapon
// hidden) switches back at once.
#include <functional>
#include <optional>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace vt {

class InputState;
class InventoryWeapon;
class PlayerWalker;

class WeaponInventory : public Behaviour {
public:
    using FirstSlotHook = std::function<int()>;
    // Whether the weapon of a slot is carried; no answer leaves the weapon's own setting.
    using CarriedHook = std::function<std::optional<bool>(int slot)>;

    // --- settings -----------------------------------------------------------------------------
    std::vector<Ref<GameObject>> weaponOrder;  // the weapon objects
    int firstWeaponSlot = 1;
    float switchTime = 0.3f;        // seconds the switching flag stays set
    int grenadeWeapon = -1;         // weaponNumber of the grenade (-1: none)
    float offhandReturnDelay = 0.4f;  // seconds from the throw to the switch back
    Color shadeColor{1.f, 1.f, 1.f, 1.f};
    Ref<GameObject> sunLight;
    Vec3 waterMuzzleFlashColor{0.5f, 0.6f, 0.7f};
    Ref<PlayerWalker> walker;       // none: found above the holder
    Ref<InputState> input;          // none: the walker's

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
    // The carried hook of every inventory, also those made later; empty removes it.
    static void set_carried_hook_for_every_inventory(CarriedHook hook) { every_carried_hook() = std::move(hook); }

    InventoryWeapon* current() const;
    InventoryWeapon* weapon_at(int index) const;  // out of range or no weapon there: nullptr
    int weapon_count() const { return static_cast<int>(weaponOrder.size()); }

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(WeaponInventory, (),
                         (weaponOrder, firstWeaponSlot, switchTime, grenadeWeapon, offhandReturnDelay, shadeColor, sunLight,
                          waterMuzzleFlashColor, walker, input, currentWeapon, switching, offhandThrowActive, pullGrenade,
                          grenadeThrown, displayingGrenade, sprintSwitchTime, SelectWeapon, NextWeapon,
                          PreviousWeapon),
                         (), ())

private:
    static FirstSlotHook& every_inventory_hook();
    static CarriedHook& every_carried_hook();
    int index_of_slot(int slot) const;
    void switch_to(int index, bool as_switch);
    void cycle(int step);

    void read_switch_input(const InputState& in);
    void run_offhand_throw(const InputState* in, float now);

    FirstSlotHook first_slot_hook_;
    float switch_started_ = 0;
    int throw_from_ = -1;      // the weapon to return to during an off-hand throw (-1: no throw, -2: none)
    float thrown_at_ = -1;     // when the grenade left (-1: not yet)
};

}  // namespace vt
