/*
 * Shows one gun at a time and lets the player step through, buy and select guns. Stepping changes
 * only CurrentIndex, and UpdateStatus then redraws the display, ratings and buttons from that
 * index and the store. Buying takes two calls: BuyPopUp checks the balance and asks, and BuyGun
 * checks again, pays and unlocks. SaveGun turns the gun on display into the stored selection,
 * which awake reads back and validates before the first redraw.
 */
#include "game/menu/weapon_navigation_new.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/image.h"
#include "engine/ui/number_text.h"
#include "engine/ui/text.h"
#include "game/menu/shown.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(WeaponNavigationNew, "WeaponNavigationNew");
VT_COMPONENT(Weapon, "Weapon");

namespace {


// A hidden notice shown again, so that whatever it does when shown starts over.
void reshow(const Ref<GameObject>& object) {
    set_shown(object, false);
    set_shown(object, true);
}

std::string gun_key(int gun) { return keys::numbered(keys::WeaponIsUnlockPrefix, gun); }

std::string percent(float rating) { return number_text(rating) + "%"; }

}  // namespace

WeaponNavigationNew* WeaponNavigationNew::Instance() { return SceneSingleton<WeaponNavigationNew>::instance(); }

void WeaponNavigationNew::awake() {
    SceneSingleton<WeaponNavigationNew>::set_instance(this);
    Store& s = store();
    CurrentIndex = s.get_int(keys::CurrentSelectedGun, 0);
    if (CurrentIndex < 0 || CurrentIndex >= gun_count()) {
        logf("'{}': the stored gun {} is not in the shop (0..{}); gun 0 is selected", game_object().name(),
             CurrentIndex, gun_count() - 1);
        CurrentIndex = 0;
        s.set_int(keys::CurrentSelectedGun, 0);
    }
    // Runs at each awake, so the selected gun is owned even in a fresh store, where this line is
    // what gives the player gun 0.
    s.set_string(gun_key(CurrentIndex), keys::UnLocked);
    UpdateStatus();
}

bool WeaponNavigationNew::owned(int gun) const { return gun >= 0 && store().has_key(gun_key(gun)); }

const std::int32_t* WeaponNavigationNew::current_price() const {
    if (CurrentIndex >= 0 && CurrentIndex < static_cast<int>(Prices.size()))
        return &Prices[static_cast<std::size_t>(CurrentIndex)];
    logf("'{}': no price for gun {} (Prices has {})", game_object().name(), CurrentIndex, Prices.size());
    return nullptr;
}

// ----- stepping ----------------------------------------------------------------------------------

void WeaponNavigationNew::Next() {
    // With 7 guns, index 6 wraps to 0. With none the test is 0 >= -1, so the index stays 0.
    CurrentIndex = CurrentIndex >= gun_count() - 1 ? 0 : CurrentIndex + 1;
    UpdateStatus();
}

// Back from gun 0 goes to gun 6, the last gun of the menu's shop (or the last one a shorter shop has).
void WeaponNavigationNew::Previous() {
    // With 4 guns, stepping back from 0 gives min(6, 3) = 3. The inner max keeps an empty shop at
    // 0 instead of -1.
    CurrentIndex = CurrentIndex > 0 ? CurrentIndex - 1 : std::min(kLastGun, std::max(gun_count() - 1, 0));
    UpdateStatus();
}

void WeaponNavigationNew::CustomGunSelect(int value) {
    if (value < 0 || value >= gun_count()) {
        logf("'{}': there is no gun {} in the shop (0..{})", game_object().name(), value, gun_count() - 1);
        return;
    }
    CurrentIndex = value;
    UpdateStatus();
}

void WeaponNavigationNew::show_in_use() {
    const std::int32_t selected = store().get_int(keys::CurrentSelectedGun, 0);
    set_shown(InUse, CurrentIndex == selected);
    for (std::size_t g = 0; g < InUseMarks.size(); ++g) set_shown(InUseMarks[g], static_cast<std::int32_t>(g) == selected);
}

void WeaponNavigationNew::UpdateStatus() {
    show_in_use();
    // Everything is hidden first, so whichever gun was on display before, at most the current one
    // is left showing.
    set_all_shown(WeaponArray, false);
    if (CurrentIndex < 0 || CurrentIndex >= gun_count()) {
        logf("'{}': no gun {} on display (WeaponArray has {})", game_object().name(), CurrentIndex, gun_count());
        return;
    }
    const auto gun = static_cast<std::size_t>(CurrentIndex);
    set_shown(WeaponArray[gun], true);

    if (gun < Specs.size()) {
        const Spec& spec = Specs[gun];
        if (Image* bar = Power.get()) bar->set_fill_amount(spec.Fill);
        if (Text* t = _Power.get()) t->set_text(percent(spec.Power));
        if (Text* t = _Range.get()) t->set_text(percent(spec.Range));
        if (Text* t = _Magazine.get()) t->set_text(percent(spec.Magazine));
        if (Text* t = _Reload.get()) t->set_text(percent(spec.Reload));
    } else {
        logf("'{}': no ratings for gun {} (Specs has {})", game_object().name(), CurrentIndex, Specs.size());
    }

    if (owned(CurrentIndex)) {
        set_shown(SelectButton, true);
        set_shown(BuyButton, false);
        set_shown(BuyNotAvailableYet, false);
        return;
    }
    set_shown(SelectButton, false);
    set_shown(BuyButton, true);
    const std::int32_t* price = current_price();
    if (!price) return;
    const std::string text = number_text(*price);
    // Both labels run the price in as a one-second scramble, unlike the ratings, which are set at
    // once. An unbound label is null here and is skipped.
    for (Text* label : {GunPrice.get(), GunPrice2.get()})
        if (label) tweens().text(*label, text, kPriceScrambleTime, TextScramble::all, true);
}

void WeaponNavigationNew::SaveGun() {
    // The gun on display may be a locked one the player only stepped to, so ownership is checked
    // before the selection is stored.
    if (!owned(CurrentIndex)) {
        logf("'{}': gun {} is not owned and cannot be selected", game_object().name(), CurrentIndex);
        return;
    }
    store().set_int(keys::CurrentSelectedGun, CurrentIndex);
    show_in_use();
}

// ----- buying ------------------------------------------------------------------------------------

const std::int32_t* WeaponNavigationNew::sale_price() const {
    // Both BuyPopUp and BuyGun get their price here, so neither can go on to charge for a gun that
    // is already owned.
    if (owned(CurrentIndex)) {
        logf("'{}': gun {} is owned already; nothing to buy", game_object().name(), CurrentIndex);
        return nullptr;
    }
    return current_price();
}

void WeaponNavigationNew::BuyPopUp() {
    const std::int32_t* price = sale_price();
    if (!price) return;
    // The subtraction is done in 64 bits, where two 32-bit values cannot overflow. A balance of
    // 500 covers a price of 500 (0 left) but not 501 (-1).
    const std::int64_t balance = store().get_int(keys::Coins, 0);
    if (balance - *price < 0) {
        reshow(NotEnough);
        return;
    }
    DisplayGunPrice();
    set_shown(PopUp, true);
    set_shown(WeaponParent, false);
}

void WeaponNavigationNew::DisplayGunPrice() {
    const std::int32_t* price = current_price();
    if (!price) return;
    if (Text* t = BuyPopUpPriceText.get()) t->set_text("Do You Want To Buy This Gun For " + number_text(*price));
}

void WeaponNavigationNew::BuyGun() {
    // The price is looked up again instead of being carried over from the pop-up, so the payment
    // matches the gun at CurrentIndex now.
    const std::int32_t* price = sale_price();
    if (!price) return;
    // The payment and the gun are kept together or not at all.
    Store::Batch batch(store());
    if (!CheckBuyAvailability(*price)) {
        set_shown(NotEnough, true);
        return;
    }
    store().set_string(gun_key(CurrentIndex), keys::UnLocked);
    // When the commit fails the method leaves here with the pop-up still open, and the display is
    // not redrawn as owned.
    if (!batch.commit()) {
        logf("'{}': gun {} not bought: the store could not keep the purchase", game_object().name(), CurrentIndex);
        return;
    }
    UpdateStatus();
    set_shown(WeaponParent, true);
    set_shown(PopUp, false);
}

bool WeaponNavigationNew::CheckBuyAvailability(int price) {
    UpdateCoins();
    // Taking away a negative price would add coins: 100 - (-50) is 150.
    if (price < 0) {
        logf("'{}': the price {} is below 0; nothing is sold", game_object().name(), price);
        return false;
    }
    Store& s = store();
    const std::int64_t balance = s.get_int(keys::Coins, 0);
    if (balance - price < 0) return false;
    // The cast back to 32 bits cannot lose anything: the price is not negative and the balance
    // covers it, so the result lies between 0 and the old balance.
    s.set_int(keys::Coins, static_cast<std::int32_t>(balance - price));
    return true;
}

void WeaponNavigationNew::UpdateCoins() {
    const std::string text = number_text(store().get_int(keys::Coins, kDisplayCoinsDefault));
    for (const Ref<Text>& label : Coin_Texts)
        if (Text* t = label.get()) t->set_text(text);
}

// ----- the first-run flow --------------------------------------------------------------------------

void WeaponNavigationNew::CheckBuyAvailbility() {
    Store& s = store();
    if (s.has_key(keys::CanBuyGuns)) {
        set_shown(SelectButton, false);
        set_shown(BuyButton, true);
    } else {
        reshow(BuyNotAvailableYet);
    }
    // This block runs second and has the last word: before SecondTimeDone is stored, or once
    // BuySniper is, the notice that may just have been shown is hidden and buying is offered.
    if (!s.has_key(keys::SecondTimeDone) || s.has_key(keys::BuySniper)) {
        set_shown(BuyNotAvailableYet, false);
        set_shown(SelectButton, false);
        set_shown(BuyButton, true);
    }
}

}  // namespace vt::game
