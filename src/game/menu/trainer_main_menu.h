#pragma once
// The guided first-run flow of the menu: groups of hint objects shown or hidden, menu panels
// switched and gun buttons pressed by themselves, as a set of flag keys in the progress store
// says. Only their presence counts; no code of the game writes "TrainingDone", "FirstTimeDone",
// "PlayChallengeMode", "BuySniper" or "ShowGeneric" (`vantage store set` can, to walk the flow).
//
// Groups: 1 first visit, 2 second visit (presses gun button 6), 3 play a challenge (disables the
// mission button and tints the background), 4 buy the sniper (opens the shop, presses gun
// button 3), 5 the ordinary mission list.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/scripting/zu_behaviour.h"

namespace vt {
class Button;
class Image;
}  // namespace vt

namespace vt::game {

class TrainerMainMenu : public ZU::ZU_Behaviour {
public:
    static constexpr int kSecondVisitGun = 6;
    static constexpr int kSniperGun = 3;

    std::vector<Ref<GameObject>> ObjectsToEnable_01;
    std::vector<Ref<GameObject>> ObjectsToEnable_02;
    std::vector<Ref<GameObject>> ObjectsToEnable_03;
    Ref<Button> MissionButton;
    Ref<Image> BgImage;
    Color DisbaleColor{0.5f, 0.5f, 0.5f, 1.f};
    std::vector<Ref<GameObject>> ObjectsToEnable_04;
    std::vector<Ref<Button>> Guns;  // the shop's gun buttons, by gun index
    Ref<GameObject> WeaponModels;
    std::vector<Ref<GameObject>> Generic_Missions_05;
    bool Show_01 = false;
    bool Show_02 = false;

    static TrainerMainMenu* Instance();

    void CheckStatus();
    void GunBought();
    // The shop on the still missions' rifle with its hint, as the "BuySniper" step shows it, but
    // with every gun tab left as it is (the menu sends a player here whose gun cannot win a still
    // mission).
    void ShowSniperStep();

    void start() override;

    BOOST_DESCRIBE_CLASS(TrainerMainMenu, (ZU::ZU_Behaviour),
                         (ObjectsToEnable_01, ObjectsToEnable_02, ObjectsToEnable_03, MissionButton, BgImage,
                          DisbaleColor, ObjectsToEnable_04, Guns, WeaponModels, Generic_Missions_05, Show_01, Show_02,
                          CheckStatus, GunBought, ShowSniperStep),
                         (), ())

private:
    // Runs the click list of gun button `gun` as a press would; a gun with no button is logged.
    void press_gun(int gun);
};

}  // namespace vt::game
