// The weapon shop: ownership, stepping, ratings, buying with coins and selecting; and the menu's
// first-run hint flow, which presses the shop's gun buttons by itself.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/tween/tween_system.h"
#include "game/menu/trainer_main_menu.h"
#include "game/menu/weapon_navigation_new.h"
#include "menu_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// Builds a seven-gun shop scene by hand on the menu fixture, drives it through the component's own
// calls or its buttons, and reads back active flags, label texts and stored keys. The store is the
// main input: a test writes balance, ownership or flag keys and then calls open_shop, which builds
// the scene and runs a frame, so keys that should steer the opening come first. Table tests put in
// a new in-memory store for each case, because purchases and flags would otherwise carry over.
// With the trainer included, the hint flow presses the same gun buttons that the shop listens to.
class ShopTest : public vt::game::test::MenuTest {
protected:
    std::vector<std::int32_t> prices{0, 1500, 3000, 5000, 8000, 12000, 16000};

    // The shop (and the hint flow) in the menu scene, on an object of their own.
    void open_shop(bool with_trainer = false) {
        // The menu sits at build index 1 behind an empty Loading entry, so load_scene_now(1) picks
        // it. The shop goes in before the trainer because build_trainer looks up the gun buttons
        // that build_shop creates. with_trainer is captured by value since the builder is stored
        // in the build list and can outlive this call.
        engine.set_build_list({{"Loading", nullptr}, {"Menu", [this, with_trainer](Scene&, Engine& e) {
                                    build_shop(e);
                                    if (with_trainer) build_trainer(e);
                                }}});
        engine.load_scene_now(1);
        frames(1);
    }
    WeaponNavigationNew* shop() const { return WeaponNavigationNew::Instance(); }
    // Joins the indices of all active models, so a comparison with "0" checks in one go that gun 0
    // is shown and that the other six are hidden.
    std::string shown_models() const {
        std::string out;
        for (std::size_t i = 0; i < shop()->WeaponArray.size(); ++i)
            if (shop()->WeaponArray[i]->active_self()) out += std::to_string(i);
        return out;
    }
    bool owns(int gun) const { return store().has_key(keys::numbered(keys::WeaponIsUnlockPrefix, gun)); }
    void settle() { seconds(1.1); }  // the price labels' scramble

private:
    void build_shop(Engine& e) {
        GameObject& panel = e.create_object("Shop Panel");
        // Objects start active unless told otherwise, and that matters: the models, Select and Buy
        // begin visible, so a test that finds one hidden has seen the shop hide it. The notices,
        // the pop-up and the in-use marks begin hidden for the opposite reason.
        auto make = [&](const std::string& name, bool active = true) -> GameObject& {
            GameObject& o = e.create_object(name, &panel.transform());
            o.set_active(active);
            return o;
        };
        auto* s = e.create_object("Shop").add_component<WeaponNavigationNew>();
        s->WeaponParent = &make("Display");
        s->Prices = prices;
        for (int g = 0; g < 7; ++g) {
            s->WeaponArray.emplace_back(&make("Model " + std::to_string(g)));
            // The numbers follow the index so that a label shows which gun it came from: gun 2
            // gets 0.2 for the power bar, 64.5 for the power label and 20 for the range label. The
            // last two values are the same for every gun.
            s->Specs.push_back({"Gun " + std::to_string(g), 0.1f * g, 62.5f + g, 10.f * g, 100.f, 44.f});
        }
        s->SelectButton = &make("Select");
        s->BuyButton = &make("Buy");
        s->BuyNotAvailableYet = &make("Not Yet", false);
        s->GunPrice = make("Price").add_component<Text>();
        s->GunPrice2 = make("Price 2").add_component<Text>();
        s->BuyPopUpPriceText = make("Question").add_component<Text>();
        s->NotEnough = &make("Not Enough", false);
        s->PopUp = &make("Pop Up", false);
        s->Coin_Texts.emplace_back(make("Coins").add_component<Text>());
        s->Power = make("Power Bar").add_component<Image>();
        s->_Power = make("Power %").add_component<Text>();
        s->_Range = make("Range %").add_component<Text>();
        s->_Magazine = make("Magazine %").add_component<Text>();
        s->_Reload = make("Reload %").add_component<Text>();
        s->InUse = &make("In Use", false);
        for (int g = 0; g < 7; ++g) s->InUseMarks.emplace_back(&make("In Use " + std::to_string(g), false));
        for (int g = 0; g < 7; ++g) {
            auto* b = make("Gun Button " + std::to_string(g)).add_component<Button>();
            ASSERT_TRUE(b->on_click.bound().add_call(*s, "CustomGunSelect", g));
        }
    }
    void build_trainer(Engine& e) {
        auto* t = e.create_object("Trainer").add_component<TrainerMainMenu>();
        std::vector<Ref<GameObject>>* groups[] = {&t->ObjectsToEnable_01, &t->ObjectsToEnable_02, &t->ObjectsToEnable_03,
                                                  &t->ObjectsToEnable_04, &t->Generic_Missions_05};
        for (int g = 0; g < 5; ++g) {
            GameObject& hint = e.create_object("Hint " + std::to_string(g + 1));
            hint.set_active(g % 2 == 0);  // whatever the scene had: the flow decides
            groups[g]->emplace_back(&hint);
        }
        t->MissionButton = e.create_object("Mission Button").add_component<Button>();
        t->BgImage = e.create_object("Background").add_component<Image>();
        // Neither the white of the plain flow nor the 0.3 grey of DisbaleColor, so either result
        // shows that the flow wrote the colour.
        t->BgImage->color = Color(0.2f, 0.2f, 0.2f, 1.f);
        t->DisbaleColor = Color(0.3f, 0.3f, 0.3f, 1.f);
        // The same buttons the shop bound, found by name: a press by the flow therefore changes
        // the shop's CurrentIndex. build_shop has to have run, since the result of find is
        // dereferenced straight away.
        for (int g = 0; g < 7; ++g) t->Guns.emplace_back(engine.find("Gun Button " + std::to_string(g), true)->get_component<Button>());
        t->WeaponModels = &e.create_object("Gun Display");
        t->WeaponModels->set_active(false);
        t->Show_01 = true;
        t->Show_02 = true;
    }
};

TEST_F(ShopTest, AFreshInstallOwnsAndShowsGunZeroWithTheSelectButton) {
    open_shop();
    EXPECT_TRUE(owns(0));
    EXPECT_FALSE(owns(1));
    EXPECT_EQ(shop()->CurrentIndex, 0);
    EXPECT_EQ(shown_models(), "0");
    EXPECT_TRUE(shown("Select"));
    EXPECT_FALSE(shown("Buy"));
    EXPECT_EQ(text("Power %"), "62.5%");
    EXPECT_EQ(text("Magazine %"), "100%");
}

TEST_F(ShopTest, TheShopOpensOnTheStoredSelectionAndTakesAStrayOneBackToGunZero) {
    struct Case {
        int stored;
        int shown;
    } cases[] = {{4, 4}, {7, 0}, {-2, 0}, {1000000, 0}};
    for (const Case& c : cases) {
        set_store(Store::open_in_memory());
        store().set_int(keys::CurrentSelectedGun, c.stored);
        open_shop();
        EXPECT_EQ(shop()->CurrentIndex, c.shown) << c.stored;
        EXPECT_EQ(store().get_int(keys::CurrentSelectedGun, -1), c.shown) << c.stored;
        EXPECT_TRUE(owns(c.shown)) << c.stored;
        // The two entries are the selection and one unlock key: for the stored 4, opening the shop
        // unlocks gun 4 itself, and no key for gun 0 is added.
        EXPECT_EQ(store().entries().size(), 2u) << c.stored;  // no key for a gun that is not there
    }
}

TEST_F(ShopTest, SteppingWrapsBothWaysAndShowsTheRatingsAndPrice) {
    open_shop();
    shop()->Previous();
    EXPECT_EQ(shown_models(), "6");
    shop()->Next();
    EXPECT_EQ(shown_models(), "0");
    shop()->Next();
    shop()->Next();
    EXPECT_EQ(shop()->CurrentIndex, 2);
    EXPECT_FLOAT_EQ(get<Image>("Power Bar")->fill_amount(), 0.2f);
    EXPECT_EQ(text("Range %"), "20%");
    EXPECT_FALSE(shown("Select"));
    EXPECT_TRUE(shown("Buy"));
    // The price labels scramble before they settle, so their text is compared only after the wait,
    // unlike the ratings, which are read at once.
    settle();
    EXPECT_EQ(text("Price"), "3000");
    EXPECT_EQ(text("Price 2"), "3000");

    LogCapture log;
    shop()->CustomGunSelect(7);
    EXPECT_EQ(shop()->CurrentIndex, 2);
    EXPECT_TRUE(log.contains("there is no gun 7"));
    press("Gun Button 5");
    EXPECT_EQ(shown_models(), "5");
}

TEST_F(ShopTest, BuyingTakesThePriceOnlyWhenTheBalanceCoversIt) {
    // Prices come from the fixture's table: gun 1 costs 1500 and gun 6 costs 16000, so 20000
    // leaves 4000 and 2147483647 leaves 2147467647. The negative and the largest balance would
    // expose a comparison done unsigned or one that overflows.
    struct Case {
        const char* what;
        std::int32_t coins;
        int gun;
        bool bought;
        std::int32_t left;
    } cases[] = {
        {"exactly enough", 1500, 1, true, 0},
        {"one coin short", 1499, 1, false, 1499},
        {"plenty", 20000, 6, true, 4000},
        {"a negative balance", -100, 1, false, -100},
        {"the largest balance", 2147483647, 6, true, 2147467647},
    };
    for (const Case& c : cases) {
        set_store(Store::open_in_memory());
        store().set_int(keys::Coins, c.coins);
        open_shop();
        shop()->CustomGunSelect(c.gun);
        shop()->BuyPopUp();
        EXPECT_EQ(shown("Pop Up"), c.bought) << c.what;
        EXPECT_EQ(shown("Not Enough"), !c.bought) << c.what;
        EXPECT_EQ(shown("Display"), !c.bought) << c.what;
        if (c.bought) {
            EXPECT_EQ(text("Question"), "Do You Want To Buy This Gun For " + std::to_string(prices[c.gun])) << c.what;
            shop()->BuyGun();
            EXPECT_FALSE(shown("Pop Up")) << c.what;
            EXPECT_TRUE(shown("Display")) << c.what;
            EXPECT_TRUE(shown("Select")) << c.what;
            // The displays were refreshed before the payment.
            EXPECT_EQ(text("Coins"), std::to_string(c.coins)) << c.what;
            EXPECT_EQ(store().get_int(keys::CurrentSelectedGun, 0), 0) << c.what << ": buying does not select";
        }
        EXPECT_EQ(owns(c.gun), c.bought) << c.what;
        EXPECT_EQ(store().get_int(keys::Coins, 0), c.left) << c.what;
    }
}

// BuyGun tests the balance again at the moment of payment: 1500 was enough to open the question,
// 1000 is not enough to confirm it. The stored 1000 stays as it is, and no unlock key is written.
TEST_F(ShopTest, ABalanceThatDropsWhileThePopUpIsOpenKeepsThePopUpWithTheNotice) {
    store().set_int(keys::Coins, 1500);
    open_shop();
    shop()->CustomGunSelect(1);
    shop()->BuyPopUp();
    store().set_int(keys::Coins, 1000);
    shop()->BuyGun();
    EXPECT_TRUE(shown("Pop Up"));
    EXPECT_TRUE(shown("Not Enough"));
    EXPECT_FALSE(owns(1));
    EXPECT_EQ(store().get_int(keys::Coins, 0), 1000);
}

TEST_F(ShopTest, APurchaseTheStoreCannotKeepTakesNoCoins) {
    store().set_int(keys::Coins, 2000);
    open_shop();
    shop()->CustomGunSelect(1);
    shop()->BuyPopUp();
    // The hook turns down only the unlock key, so a separate write of the coins would still get
    // through. The unchanged 2000 thus shows that unlock and payment are kept together or not at
    // all.
    store().set_batch_write_hook([](std::string_view key) { return key.starts_with(keys::WeaponIsUnlockPrefix) == false; });
    LogCapture log;
    shop()->BuyGun();
    store().set_batch_write_hook({});
    EXPECT_FALSE(owns(1));
    EXPECT_EQ(store().get_int(keys::Coins, 0), 2000);
    EXPECT_TRUE(shown("Pop Up"));
    EXPECT_TRUE(log.contains("not bought"));
}

TEST_F(ShopTest, AnOwnedGunIsNotSoldAgainAndOnlyOwnedGunsAreSelected) {
    store().set_int(keys::Coins, 5000);
    store().set_string(keys::numbered(keys::WeaponIsUnlockPrefix, 2), "");  // any value owns
    open_shop();
    shop()->CustomGunSelect(2);
    EXPECT_TRUE(shown("Select"));
    LogCapture log;
    // Each step must refuse an owned gun; 5000 would cover the price of 3000, so the balance is
    // not what stops the sale.
    shop()->BuyPopUp();
    shop()->BuyGun();
    EXPECT_FALSE(shown("Pop Up"));
    EXPECT_EQ(store().get_int(keys::Coins, 0), 5000);
    shop()->SaveGun();
    EXPECT_EQ(store().get_int(keys::CurrentSelectedGun, -1), 2);

    shop()->CustomGunSelect(3);  // not owned
    shop()->SaveGun();
    EXPECT_EQ(store().get_int(keys::CurrentSelectedGun, -1), 2);
    // A negative price is refused. Charging it would subtract -10 and raise the 5000 coins to
    // 5010.
    EXPECT_FALSE(shop()->CheckBuyAvailability(-10));
    EXPECT_EQ(store().get_int(keys::Coins, 0), 5000);
}

TEST_F(ShopTest, TheHintFlowWithNoFlagsShowsOnlyTheFirstHint) {
    open_shop(true);
    frames(1);
    EXPECT_TRUE(shown("Hint 1"));
    for (const char* hidden : {"Hint 2", "Hint 3", "Hint 4", "Hint 5"}) EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_TRUE(get<Button>("Mission Button")->interactable);
    EXPECT_EQ(get<Image>("Background")->color, Color(1, 1, 1, 1));
}

TEST_F(ShopTest, TheHintFlowFollowsItsFlags) {
    // A flag counts by being present, hence the empty strings stored below. FirstTimeDone swaps
    // hint 1 for hint 2 and leads to gun 6, BuySniper adds hint 4 and leads to gun 3, and
    // TrainingDone silences the flow even with BuySniper set.
    struct Case {
        std::vector<std::string_view> flags;
        const char* hints;  // the hint groups shown, 1..5
        int gun;            // the gun on display after the flow pressed its button
    } cases[] = {
        {{keys::FirstTimeDone}, "2", 6},
        {{keys::FirstTimeDone, keys::SecondTimeDone}, "", 0},
        {{keys::BuySniper}, "14", 3},
        {{keys::PlayChallengeMode}, "13", 0},
        {{keys::ShowGeneric}, "15", 0},
        {{keys::TrainingDone, keys::BuySniper}, "", 0},
    };
    for (const Case& c : cases) {
        set_store(Store::open_in_memory());
        for (std::string_view f : c.flags) store().set_string(f, "");
        open_shop(true);
        frames(1);
        std::string hints;
        for (int g = 1; g <= 5; ++g)
            if (shown("Hint " + std::to_string(g))) hints += std::to_string(g);
        EXPECT_EQ(hints, c.hints) << c.hints;
        EXPECT_EQ(shop()->CurrentIndex, c.gun) << c.hints;
    }
    // The challenge hint disables the mission button and tints the background; the sniper hint
    // leaves only the sniper's button and shows the gun display.
    set_store(Store::open_in_memory());
    store().set_int(keys::PlayChallengeMode, 1);
    store().set_int(keys::BuySniper, 1);
    open_shop(true);
    frames(1);
    EXPECT_FALSE(get<Button>("Mission Button")->interactable);
    EXPECT_EQ(get<Image>("Background")->color, Color(0.3f, 0.3f, 0.3f, 1.f));
    for (int g = 0; g < 7; ++g) EXPECT_EQ(get<Button>("Gun Button " + std::to_string(g))->interactable, g == 3) << g;
    EXPECT_TRUE(shown("Gun Display"));

    TrainerMainMenu::Instance()->GunBought();
    EXPECT_EQ(store().get_int(keys::SecondTimeDone, 0), 1);
}

TEST_F(ShopTest, TheFirstRunRestrictionsOfTheActionButtons) {
    // Gun 0 is on display and owned in every row, yet with no flags the call shows Buy instead of
    // Select. SecondTimeDone alone turns that round and adds the not-yet notice; CanBuyGuns or
    // BuySniper on top of it brings Buy back.
    struct Case {
        std::vector<std::string_view> flags;
        bool select, buy, not_yet;
    } cases[] = {
        {{}, false, true, false},
        {{keys::SecondTimeDone}, true, false, true},
        {{keys::SecondTimeDone, keys::CanBuyGuns}, false, true, false},
        {{keys::SecondTimeDone, keys::BuySniper}, false, true, false},
    };
    for (const Case& c : cases) {
        set_store(Store::open_in_memory());
        for (std::string_view f : c.flags) store().set_string(f, "");
        open_shop();
        // Spelled almost like CheckBuyAvailability, which takes a price and returns a bool; this
        // one takes nothing and sets the three action buttons.
        shop()->CheckBuyAvailbility();
        EXPECT_EQ(shown("Select"), c.select) << c.flags.size();
        EXPECT_EQ(shown("Buy"), c.buy) << c.flags.size();
        EXPECT_EQ(shown("Not Yet"), c.not_yet) << c.flags.size();
    }
}

// The gun in use is marked: its tab always, the badge while it is on display; selecting another
// owned gun moves both.
TEST_F(ShopTest, TheGunInUseIsMarkedOnItsTabAndByTheBadgeWhileOnDisplay) {
    store().set_string(keys::numbered(keys::WeaponIsUnlockPrefix, 2), keys::UnLocked);
    open_shop();
    const auto marks = [&] {
        std::string out;
        for (std::size_t g = 0; g < shop()->InUseMarks.size(); ++g)
            if (shop()->InUseMarks[g]->active_self()) out += std::to_string(g);
        return out;
    };
    EXPECT_EQ(marks(), "0");
    EXPECT_TRUE(shop()->InUse->active_self());
    // Stepping changes the gun on display, not the stored selection, so the badge goes while the
    // mark stays on tab 0.
    shop()->Next();
    EXPECT_FALSE(shop()->InUse->active_self()) << "gun 1 is not the one in use";
    EXPECT_EQ(marks(), "0");
    shop()->CustomGunSelect(2);
    shop()->SaveGun();
    EXPECT_TRUE(shop()->InUse->active_self());
    EXPECT_EQ(marks(), "2");
    shop()->Next();
    shop()->SaveGun();  // gun 3 is not owned: nothing moves
    EXPECT_FALSE(shop()->InUse->active_self());
    EXPECT_EQ(marks(), "2");
}

}  // namespace
