/*
 * Keeps a list of weapon objects and moves the player between them, with switch_to as the one
 * place that hides the old object, shows the new one and restarts the switching timer. start
 * settles what is carried and picks the first weapon. After that update ends the switching flag,
 * advances the off-hand throw and only then reads the switch keys. Slots are looked up through
 * index_of_slot, which passes over weapons not carried.
 */
#include "framework/weapon_inventory.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "framework/input_state.h"
#include "framework/inventory_weapon.h"
#include "framework/player_walker.h"

namespace vt {

VT_COMPONENT(WeaponInventory, "WeaponInventory");

namespace {
InventoryWeapon* weapon_on(GameObject* o) { return o ? o->get_component<InventoryWeapon>() : nullptr; }
}  // namespace

// A function-local static is built on first use, so the hook can be set before any inventory
// exists.
WeaponInventory::FirstSlotHook& WeaponInventory::every_inventory_hook() {
    static FirstSlotHook hook;
    return hook;
}

WeaponInventory::CarriedHook& WeaponInventory::every_carried_hook() {
    static CarriedHook hook;
    return hook;
}

InventoryWeapon* WeaponInventory::weapon_at(int index) const {
    if (index < 0 || index >= weapon_count()) return nullptr;
    return weapon_on(weaponOrder[static_cast<std::size_t>(index)].get());
}

InventoryWeapon* WeaponInventory::current() const { return weapon_at(currentWeapon); }

// Only carried weapons answer. If two share a slot number, the earlier one in weaponOrder wins; -1
// means none.
int WeaponInventory::index_of_slot(int slot) const {
    for (int i = 0; i < weapon_count(); ++i)
        if (InventoryWeapon* w = weapon_at(i); w && w->haveWeapon && w->weaponNumber == slot) return i;
    return -1;
}

void WeaponInventory::start() {
    if (!walker) walker = game_object().get_component_in_parent<PlayerWalker>();
    // The carried answers must be in before the first slot is looked up, because index_of_slot
    // reads haveWeapon.
    if (const CarriedHook& carried = every_carried_hook())
        for (int i = 0; i < weapon_count(); ++i)
            if (InventoryWeapon* w = weapon_at(i))
                if (const std::optional<bool> has = carried(w->weaponNumber)) w->haveWeapon = *has;
    // A hook set on this inventory wins over the shared one.
    const FirstSlotHook& hook = first_slot_hook_ ? first_slot_hook_ : every_inventory_hook();
    int slot = hook ? hook() : firstWeaponSlot;
    int index = index_of_slot(slot);
    if (index < 0 && weapon_count() > 0) {
        logf("WeaponInventory: no carried weapon in slot {}; starting with slot 1", slot);
        index = index_of_slot(1);
    }
    // Every weapon starts hidden; the first one is shown without the switching step.
    for (int i = 0; i < weapon_count(); ++i)
        if (GameObject* o = weaponOrder[static_cast<std::size_t>(i)].get(); o && i != index) o->set_active(false);
    if (index >= 0) switch_to(index, false);
}

// The index must be in range and its object present, since the object is used unchecked; callers
// get theirs from index_of_slot or test weapon_at first. The flag and the start time are set
// before InitializeWeapon, which can then tell a switch from the first showing.
void WeaponInventory::switch_to(int index, bool as_switch) {
    if (GameObject* old = currentWeapon != index && currentWeapon >= 0 && currentWeapon < weapon_count()
                              ? weaponOrder[static_cast<std::size_t>(currentWeapon)].get()
                              : nullptr)
        old->set_active(false);
    currentWeapon = index;
    switching = as_switch;
    switch_started_ = engine().time().time();
    if (as_switch && walker) walker->hideWeapon = false;
    GameObject* o = weaponOrder[static_cast<std::size_t>(index)].get();
    o->set_active(true);
    if (InventoryWeapon* w = weapon_on(o)) w->InitializeWeapon();
}

void WeaponInventory::SelectWeapon(int slot) {
    int index = index_of_slot(slot);
    if (index < 0) {
        logf("WeaponInventory: no carried weapon in slot {}", slot);
        return;
    }
    if (index == currentWeapon) return;
    switch_to(index, true);
}

void WeaponInventory::cycle(int step) {
    int n = weapon_count();
    if (n == 0) return;
    // With nothing in hand, stepping forward starts from -1 so that index 0 is tried first, and
    // stepping back starts from 0 so that the last index is.
    int from = currentWeapon < 0 ? (step > 0 ? -1 : 0) : currentWeapon;
    for (int k = 1; k <= n; ++k) {
        // The added n keeps the index from going negative: with 4 weapons, from 0 and step -1, -1
        // % 4 is -1, plus 4 is 3. The last round, k = n, comes back to the weapon in hand, which
        // ends the search without a switch.
        int i = ((from + step * k) % n + n) % n;
        InventoryWeapon* w = weapon_at(i);
        if (w && w->haveWeapon && w->cycleSelect) {
            if (i != currentWeapon) switch_to(i, true);
            return;
        }
    }
}

void WeaponInventory::NextWeapon() { cycle(1); }
void WeaponInventory::PreviousWeapon() { cycle(-1); }

void WeaponInventory::update() {
    const float now = engine().time().time();
    // Cleared before the throw is run, so a grenade press on the very frame the switch ends is
    // accepted.
    if (switching && now - switch_started_ >= switchTime) switching = false;
    InputState* in = input ? input.get() : walker ? walker->input.get() : nullptr;
    run_offhand_throw(in, now);
    // Tested after the throw step, so a throw begun this frame already blocks the switch keys.
    if (in && throw_from_ == -1) read_switch_input(*in);
}

void WeaponInventory::read_switch_input(const InputState& in) {
    if (in.slotPressed > 0) {
        int index = index_of_slot(in.slotPressed);
        if (index >= 0 && index != currentWeapon) switch_to(index, true);  // an empty slot's key does nothing
    } else if (in.nextWeaponPressed) {
        NextWeapon();
    } else if (in.previousWeaponPressed) {
        PreviousWeapon();
    }
}

// A small state machine held in throw_from_: idle at -1, otherwise a throw is under way. A missing
// input only keeps a throw from starting; one already begun still runs to its end.
void WeaponInventory::run_offhand_throw(const InputState* in, float now) {
    constexpr int kNoThrow = -1;
    constexpr int kNoWeaponBefore = -2;
    if (throw_from_ == kNoThrow) {
        if (!in || !in->grenadePressed || switching || grenadeWeapon < 0) return;
        int grenade = index_of_slot(grenadeWeapon);
        if (grenade < 0 || grenade == currentWeapon) return;
        throw_from_ = currentWeapon >= 0 ? currentWeapon : kNoWeaponBefore;
        thrown_at_ = -1;
        offhandThrowActive = true;
        pullGrenade = true;
        grenadeThrown = false;
        switch_to(grenade, true);
        return;
    }
    if (grenadeThrown && thrown_at_ < 0) thrown_at_ = now;
    // A throw first seen at 10.0 with a delay of 0.4 ends on the first frame at or after 10.4.
    const bool done = !offhandThrowActive || (thrown_at_ >= 0 && now - thrown_at_ >= offhandReturnDelay);
    if (!done) return;
    const int back = throw_from_;
    throw_from_ = kNoThrow;
    thrown_at_ = -1;
    offhandThrowActive = pullGrenade = grenadeThrown = false;
    // With no weapon before the throw, back is -2 and the grenade stays in hand.
    if (back >= 0 && back != currentWeapon && weapon_at(back)) switch_to(back, true);
}

}  // namespace vt
