#pragma once
// The weapon shop (panel 7 of the menu): one gun on display at a time with its ratings, stepping
// through the guns, buying a locked gun with coins and selecting an owned gun for the next
// mission. Ownership ("WeaponIsUnlock" + gun), the selection ("CurrentSelectedGun") and the
// balance ("Coins") live in the progress store; the shop is the only spender of coins.
//
// Prices, WeaponArray and Specs are indexed by the gun index (0..6 in the menu scene). The
// selected gun is always owned, so gun 0 is free on a fresh install. A stored selection that names
// no gun of the shop is taken back to gun 0. The gun in use is marked on its tab and, while on
// display, by a badge. A purchase is kept whole (the payment with the gun) or
// not at all.
#include <cstdint>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/ref.h"
#include "game/scripting/zu_behaviour.h"

namespace vt {
class Image;
class Text;
}  // namespace vt

namespace vt::game {

// The shop's ratings of one gun.
struct Spec {
    std::string Name;    // not displayed
    float Fill = 0.f;    // the power bar's fill fraction, 0..1
    float Power = 0.f;   // percent
    float Range = 0.f;
    float Magazine = 0.f;
    float Reload = 0.f;
};
BOOST_DESCRIBE_STRUCT(Spec, (), (Name, Fill, Power, Range, Magazine, Reload))

class WeaponNavigationNew : public ZU::ZU_Behaviour {
public:
    static constexpr int kLastGun = 6;  // where stepping back from gun 0 goes
    static constexpr float kPriceScrambleTime = 1.f;
    static constexpr std::int32_t kDisplayCoinsDefault = 500;

    Ref<GameObject> WeaponParent;        // the 3D display's parent, hidden while the pop-up is open
    std::vector<std::int32_t> Prices;
    std::vector<Ref<GameObject>> WeaponArray;
    Ref<GameObject> SelectButton;
    Ref<GameObject> BuyButton;
    Ref<GameObject> BuyNotAvailableYet;
    Ref<Text> GunPrice;
    Ref<Text> GunPrice2;
    Ref<Text> BuyPopUpPriceText;
    Ref<GameObject> NotEnough;
    Ref<GameObject> PopUp;
    std::int32_t CurrentIndex = 0;
    std::vector<Ref<Text>> Coin_Texts;
    std::vector<Spec> Specs;
    Ref<Image> Power;
    Ref<Text> _Power;
    Ref<Text> _Range;
    Ref<Text> _Magazine;
    Ref<Text> _Reload;
    // What marks the gun in use (the selected one): a badge shown while it is on display, and one
    // mark per gun (by gun index) shown on the gun in use only.
    Ref<GameObject> InUse;
    std::vector<Ref<GameObject>> InUseMarks;

    static WeaponNavigationNew* Instance();

    void Next();
    void Previous();
    // A gun outside the shop: a log line, the display stays.
    void CustomGunSelect(int value);
    void UpdateStatus();
    void SaveGun();
    // Opens the pop-up for a locked gun the balance covers, else shows the not-enough notice.
    // An owned gun is not sold again.
    void BuyPopUp();
    void DisplayGunPrice();
    void BuyGun();
    // Refreshes the coin displays, then pays `Price` when the balance covers it (a balance equal
    // to the price is enough). A negative price is refused.
    bool CheckBuyAvailability(int Price);
    void UpdateCoins();
    // The first-run flow's restrictions on the action buttons.
    void CheckBuyAvailbility();

    void awake() override;

    BOOST_DESCRIBE_CLASS(WeaponNavigationNew, (ZU::ZU_Behaviour),
                         (WeaponParent, Prices, WeaponArray, SelectButton, BuyButton, BuyNotAvailableYet, GunPrice,
                          GunPrice2, BuyPopUpPriceText, NotEnough, PopUp, CurrentIndex, Coin_Texts, Specs, Power,
                          _Power, _Range, _Magazine, _Reload, InUse, InUseMarks, Next, Previous, CustomGunSelect, UpdateStatus, SaveGun,
                          BuyPopUp, DisplayGunPrice, BuyGun, CheckBuyAvailability, UpdateCoins, CheckBuyAvailbility),
                         (), ())

private:
    int gun_count() const { return static_cast<int>(WeaponArray.size()); }
    bool owned(int gun) const;
    void show_in_use();
    // The price of the gun on display; nullptr (and a log line) when Prices has none.
    const std::int32_t* current_price() const;
    // The same for a gun that can be bought: nullptr (and a log line) for an owned gun.
    const std::int32_t* sale_price() const;
};

// The data record of a gun (name and price); the shop reads its prices from Prices.
class Weapon : public Component {
public:
    std::string Name;
    std::int32_t Price = 0;

    BOOST_DESCRIBE_CLASS(Weapon, (), (Name, Price), (), ())
};

}  // namespace vt::game
