/*
 * Plays the menu's first-run hints by turning flag keys in the progress store into visible state.
 * Starting the component hides the hint groups when training is over, and otherwise runs one pass
 * over the flags that shows or hides groups, opens panels and presses gun buttons. The pass keeps
 * no state of its own, so it can be repeated whenever a flag changes, as happens after a purchase.
 */
#include "game/menu/trainer_main_menu.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/menu/menu_manager.h"
#include "game/menu/shown.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(TrainerMainMenu, "TrainerMainMenu");

TrainerMainMenu* TrainerMainMenu::Instance() { return SceneSingleton<TrainerMainMenu>::instance(); }

void TrainerMainMenu::start() {
    SceneSingleton<TrainerMainMenu>::set_instance(this);
    if (store().has_key(keys::TrainingDone)) {
        for (const auto* group : {&ObjectsToEnable_01, &ObjectsToEnable_02, &ObjectsToEnable_03, &ObjectsToEnable_04,
                                  &Generic_Missions_05})
            set_all_shown(*group, false);
        return;
    }
    CheckStatus();
}

void TrainerMainMenu::press_gun(int gun) {
    if (gun >= static_cast<int>(Guns.size()) || !Guns[static_cast<std::size_t>(gun)]) {
        logf("'{}': no gun button {} (Guns has {})", game_object().name(), gun, Guns.size());
        return;
    }
    Guns[static_cast<std::size_t>(gun)]->on_click.invoke();
}

// The blocks run in order and a later one overrides an earlier one. With both PlayChallengeMode
// and ShowGeneric present, group 5 is hidden by the third block and shown again by the last, which
// also asks for the campaign panel after the mode panel.
void TrainerMainMenu::CheckStatus() {
    Store& s = store();
    MenuManager* menu = MenuManager::Instance();

    set_all_shown(ObjectsToEnable_01, Show_01 && !s.has_key(keys::FirstTimeDone));

    // The second visit lasts from FirstTimeDone until SecondTimeDone, which GunBought writes, so a
    // purchase ends it.
    if (Show_02 && s.has_key(keys::FirstTimeDone) && !s.has_key(keys::SecondTimeDone)) {
        set_all_shown(ObjectsToEnable_02, true);
        press_gun(kSecondVisitGun);
    } else {
        set_all_shown(ObjectsToEnable_02, false);
    }

    if (s.has_key(keys::PlayChallengeMode)) {
        set_all_shown(ObjectsToEnable_03, true);
        if (menu) menu->EnablePanel(MenuManager::kModePanel);
        if (Button* b = MissionButton.get()) b->interactable = false;
        if (Image* bg = BgImage.get()) bg->color = DisbaleColor;
        set_all_shown(Generic_Missions_05, false);
    } else {
        set_all_shown(ObjectsToEnable_03, false);
        if (Button* b = MissionButton.get()) b->interactable = true;
        if (Image* bg = BgImage.get()) bg->color = Color(1.f, 1.f, 1.f, 1.f);
    }

    if (s.has_key(keys::BuySniper)) {
        // Every gun button is locked before the sniper's is freed, which leaves index 3 as the one
        // that can be pressed.
        for (const Ref<Button>& b : Guns)
            if (b) b->interactable = false;
        if (kSniperGun < static_cast<int>(Guns.size()) && Guns[kSniperGun]) Guns[kSniperGun]->interactable = true;
        ShowSniperStep();
    } else {
        set_all_shown(ObjectsToEnable_04, false);
    }

    if (s.has_key(keys::ShowGeneric)) {
        if (menu) {
            menu->EnablePanel(MenuManager::kCampaignPanel);
            menu->SetManualActivePanel(MenuManager::kCampaignPanel);
        }
        set_all_shown(Generic_Missions_05, true);
    } else {
        set_all_shown(Generic_Missions_05, false);
    }
}

void TrainerMainMenu::ShowSniperStep() {
    set_all_shown(ObjectsToEnable_04, true);
    if (MenuManager* menu = MenuManager::Instance()) menu->EnablePanel(MenuManager::kShopPanel);
    press_gun(kSniperGun);
    if (GameObject* models = WeaponModels.get()) models->set_active(true);
}

void TrainerMainMenu::GunBought() {
    // The flag has to be stored before the pass, which reads it to hide the second-visit group.
    store().set_int(keys::SecondTimeDone, 1);
    CheckStatus();
}

}  // namespace vt::game
