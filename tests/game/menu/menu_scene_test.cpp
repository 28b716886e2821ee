// The menu scene of the game's content: it loads, its shop follows the gun table, its reward table
// pays for every gun, and a player's taps on its own buttons go from the splash to a campaign
// launch and back with the reward paid.
#include <gtest/gtest.h>

#include <cctype>
#include <numeric>

#include "engine/core/log.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "game/gameplay/game_play_manager.h"
#include "game/menu/trainer_main_menu.h"
#include "game/menu/weapon_navigation_new.h"
#include "game/weapons/gun_table.h"
#include "menu_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

class MenuSceneTest : public vt::game::test::MenuTest {
protected:
    std::filesystem::path content = find_content_dir();

    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_FALSE(content.empty()) << "no content folder above the test";
        Problems problems;
        auto list = load_build_list(content, problems);
        ASSERT_TRUE(problems.empty()) << problems.front().text();
        // Map 2 in small: the reward table and a gameplay manager, so that a mission can end.
        auto lib = std::make_shared<ContentLibrary>(content);
        auto map = lib->stage_scene_text(R"({"name": "Map 2", "objects": [
            {"prefab": "Rewards", "name": "Rewards"},
            {"name": "GamePlay", "components": [{"type": "GamePlayManager", "fields": {"RewardData": "Rewards"}}]}]})",
                                         "map2.json", problems);
        ASSERT_NE(map, nullptr) << problems.front().text();
        list[2] = {"Map 2", [map](Scene&, Engine& e) { map->build(e); }};
        engine.set_build_list(std::move(list));
    }

    // A tap (down and up) in the middle of a button of the scene, as a finger would do it.
    void tap(const std::string& path) {
        GameObject* o = object(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->active_in_hierarchy()) << path << " is not on screen";
        auto* rect = o->get_component<RectLayout>();
        ASSERT_NE(rect, nullptr) << path;
        event_system().refresh_layout();
        const Vec2 at = rect->world_rect().center();
        event_system().pointer_down(0, at);
        event_system().pointer_up(0, at);
        EXPECT_EQ(event_system().selected(), o) << "the tap at the middle of " << path << " landed elsewhere";
        frames(1);
    }
    std::vector<GunRow> gun_table() {
        Problems problems;
        auto rows = load_gun_table(content, problems);
        EXPECT_TRUE(problems.empty()) << problems.front().text();
        return rows;
    }
};

TEST_F(MenuSceneTest, TheShopsPricesRatingsAndNamesFollowTheGunTable) {
    engine.load_scene_now(1);
    frames(1);
    const std::vector<GunRow> guns = gun_table();
    ASSERT_EQ(guns.size(), 7u);
    WeaponNavigationNew* shop = WeaponNavigationNew::Instance();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->Prices.size(), guns.size());
    ASSERT_EQ(shop->Specs.size(), guns.size());
    ASSERT_EQ(shop->WeaponArray.size(), guns.size());
    ASSERT_EQ(menu()->CurrentGunName.size(), guns.size());
    ASSERT_EQ(menu()->Guns.size(), guns.size());
    for (std::size_t g = 0; g < guns.size(); ++g) {
        const GunRow& row = guns[g];
        EXPECT_EQ(shop->Prices[g], row.price) << row.name;
        const Spec& spec = shop->Specs[g];
        EXPECT_EQ(spec.Name, row.name);
        EXPECT_FLOAT_EQ(spec.Fill, row.rating.Fill) << row.name;
        EXPECT_FLOAT_EQ(spec.Power, row.rating.Power) << row.name;
        EXPECT_FLOAT_EQ(spec.Range, row.rating.Range) << row.name;
        EXPECT_FLOAT_EQ(spec.Magazine, row.rating.Magazine) << row.name;
        EXPECT_FLOAT_EQ(spec.Reload, row.rating.Reload) << row.name;
        EXPECT_EQ(menu()->CurrentGunName[g], row.name);
        EXPECT_EQ(shop->WeaponArray[g]->name(), row.name);
        // Under the name, the gun's class in other words.
        const std::string names = "Canvas/Panels/Shop Panel/Gun Names/" + row.name;
        ASSERT_NE(object(names + "/Kind"), nullptr) << row.name;
        std::string upper = row.gun_class;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string kind = object(names + "/Kind")->get_component<Text>()->text();
        EXPECT_EQ(kind, upper);
        EXPECT_NE(kind, object(names + "/Name")->get_component<Text>()->text());
    }
}

TEST_F(MenuSceneTest, TheRewardTableHasEveryMissionOfTheMenuAndWinningThemAllBuysEveryGun) {
    engine.load_scene_now(1);
    frames(1);
    const Rewards* table = menu()->RewardData.get();
    ASSERT_NE(table, nullptr);
    const auto& entries = table->RewardsList;
    // Campaign 1..6, challenges 0..9, zombie 1..10 and every still mission of the list.
    const std::size_t still_missions = menu()->StillLevels.size() + 1;
    ASSERT_EQ(menu()->Levels.size() + 1, 6u);
    ASSERT_EQ(menu()->Challenges.size() + 1, 10u);
    ASSERT_EQ(menu()->ZombieLevels.size() + 1, 10u);
    ASSERT_GE(still_missions, 8u);
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(reward_index(Mode::Still, static_cast<std::int32_t>(still_missions)) + 1));
    ASSERT_EQ(menu()->Objectives.size(), 6u);
    ASSERT_EQ(menu()->ChallengeObjectives.size(), 10u);
    ASSERT_EQ(menu()->ZombieObjectives.size(), 10u);
    ASSERT_EQ(menu()->StillObjectives.size(), still_missions);

    // What the game pays: the campaign's entries, a flat 1000 for every other first win. The
    // briefings show the entries, so those must say the same.
    std::int64_t paid = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_FALSE(entries[i].LevelName.empty()) << i;
        if (i < 6) {
            EXPECT_GT(entries[i].Xp, 0.f) << i;
            paid += entries[i].BonusReward;
        } else {
            EXPECT_EQ(entries[i].BonusReward, GamePlayManager::kFlatReward) << i;
            EXPECT_EQ(entries[i].Xp, 0.f) << i;
            paid += GamePlayManager::kFlatReward;
        }
    }
    std::int64_t prices = 0;
    for (const GunRow& g : gun_table()) prices += g.price;
    EXPECT_GE(paid, prices);
}

TEST_F(MenuSceneTest, EveryPanelIsInPlaceAndOnlyTheShopShowsTheGunDisplay) {
    engine.load_scene_now(1);
    frames(1);
    ASSERT_EQ(menu()->Refrences.size(), 13u);
    EXPECT_EQ(panels(), "0");
    for (int p = 0; p < 13; ++p) {
        menu()->EnablePanel(p);
        EXPECT_EQ(panels(), std::to_string(p));
        EXPECT_EQ(menu()->Weapons->active_self(), p == 7) << p;
    }
}

// Every mission card shows a picture of its map, and picking it shows the same picture on the
// briefing (the one of the map its launch loads).
TEST_F(MenuSceneTest, EveryMissionCardAndItsBriefingShowThePictureOfItsMap) {
    for (int n = 2; n <= 10; ++n) {
        store().set_string("Level" + std::to_string(n), keys::Done);
        store().set_string("StillLevel" + std::to_string(n), keys::Done);
        store().set_string("ZombieLevel" + std::to_string(n), keys::Done);
        store().set_string("Challenge" + std::to_string(n - 1), keys::Done);
    }
    store().set_string("WeaponIsUnlock3", keys::UnLocked);
    store().set_int(keys::CurrentSelectedGun, TrainerMainMenu::kSniperGun);  // reaches the still missions
    engine.load_scene_now(1);
    frames(1);
    struct Family {
        const char* list;
        int panel, count;
    };
    const std::string missions = "/Missions/";
    for (const Family& f : {Family{"Campaign Panel", 2, 6}, Family{"Still Panel", 11, 8}, Family{"Zombie Panel", 12, 10},
                            Family{"Challenge Panel", 4, 10}}) {
        for (int m = 1; m <= f.count; ++m) {
            const bool challenge = f.panel == 4;
            const std::string card = "Canvas/Panels/" + std::string(f.list) +
                                     (challenge ? "/Challenges/Challenge " + std::to_string(m - 1) : missions + std::to_string(m));
            SCOPED_TRACE(card);
            menu()->EnablePanel(f.panel);
            GameObject* map = object(card + "/Map");
            ASSERT_NE(map, nullptr);
            const auto* picture = map->get_component<Image>();
            ASSERT_TRUE(picture && picture->sprite);
            EXPECT_TRUE(picture->sprite->name.starts_with("maps/")) << picture->sprite->name;
            ASSERT_TRUE(object(card)->get_component<Button>()->press());
            ASSERT_EQ(panels(), "3");
            const Image* briefing = menu()->MapPicture.get();
            ASSERT_NE(briefing, nullptr);
            EXPECT_TRUE(briefing->game_object().active_in_hierarchy());
            EXPECT_EQ(briefing->sprite, picture->sprite);
        }
    }
}

TEST_F(MenuSceneTest, TheSnipersHintStepOpensTheShopOnTheSnipersGunByItsOwnButton) {
    store().set_int(keys::BuySniper, 1);
    engine.load_scene_now(1);
    frames(2);
    EXPECT_EQ(panels(), "7");
    EXPECT_EQ(WeaponNavigationNew::Instance()->CurrentIndex, 3);
    EXPECT_TRUE(shown("Canvas/Panels/Shop Panel/Hint Sniper"));
    EXPECT_TRUE(menu()->Weapons->active_self());
    EXPECT_FALSE(shown("Canvas/Panels/Main Panel/Hint Mission"));
}

// A player whose gun cannot reach a still mission's targets is shown the shop's step for the
// still missions' rifle instead of the briefing, and back leads to the list; with the rifle chosen
// the briefing opens and the mission starts.
TEST_F(MenuSceneTest, AStillMissionPickedWithTheStartingPistolLeadsToTheShopsRifleStepNotToTheMission) {
    engine.load_scene_now(1);
    frames(1);
    tap("Daily Reward/Dialog/Close");
    tap("Canvas/Panels/Main Panel/Play");
    tap("Canvas/Panels/Mode Panel/Mode Cards/Still Missions");
    EXPECT_EQ(panels(), "11");
    tap("Canvas/Panels/Still Panel/Missions/1");
    EXPECT_EQ(panels(), "7");
    EXPECT_EQ(WeaponNavigationNew::Instance()->CurrentIndex, TrainerMainMenu::kSniperGun);
    EXPECT_TRUE(shown("Canvas/Panels/Shop Panel/Hint Sniper"));
    EXPECT_TRUE(menu()->Weapons->active_self());
    tap("Canvas/Panels/Shop Panel/Back");
    EXPECT_EQ(panels(), "11");
    seconds(1);
    EXPECT_EQ(engine.active_scene_index(), 1) << "no mission was started";

    store().set_string("WeaponIsUnlock3", keys::UnLocked);
    store().set_int(keys::CurrentSelectedGun, TrainerMainMenu::kSniperGun);
    tap("Canvas/Panels/Still Panel/Missions/1");
    EXPECT_EQ(panels(), "3");
    tap("Canvas/Panels/Briefing Panel/Start Still");
    seconds(0.9);
    EXPECT_EQ(engine.active_scene_index(), 6);
}

TEST_F(MenuSceneTest, APlayersTapsGoFromTheSplashToCampaignLevelOneAndBackWithTheRewardPaid) {
    store().set_int(keys::Coins, 1400);  // a player with some coins; the daily prize of day 1 adds 100
    engine.load_scene_now(0);
    seconds(5.1);
    ASSERT_EQ(engine.active_scene_index(), 1);
    frames(1);
    EXPECT_EQ(panels(), "0");

    // The daily reward waits on the first start of the day.
    ASSERT_TRUE(shown("Daily Reward"));
    tap("Daily Reward/Dialog/Claim");
    EXPECT_EQ(store().get_int(keys::Coins, 0), 1500);
    EXPECT_EQ(text("Coin Value"), "1500");
    tap("Daily Reward/Dialog/Close");
    EXPECT_FALSE(shown("Daily Reward"));

    // The shop: the SMG for exactly the balance, then selected.
    tap("Canvas/Panels/Main Panel/Shop");
    EXPECT_EQ(panels(), "7");
    tap("Canvas/Panels/Shop Panel/Gun Tabs/Gun 1");
    tap("Canvas/Panels/Shop Panel/Buy");
    ASSERT_TRUE(shown("Buy Pop Up"));
    EXPECT_EQ(text("Question"), "Do You Want To Buy This Gun For 1500");
    tap("Buy Pop Up/Dialog/Yes");
    EXPECT_EQ(store().get_int(keys::Coins, -1), 0);
    EXPECT_TRUE(store().has_key("WeaponIsUnlock1"));
    EXPECT_EQ(text("Coin Value"), "0");
    tap("Canvas/Panels/Shop Panel/Select");
    EXPECT_EQ(store().get_int(keys::CurrentSelectedGun, -1), 1);
    tap("Canvas/Panels/Shop Panel/Back");
    EXPECT_EQ(panels(), "0");

    // Play, campaign, level 1: its briefing shows the new gun; start.
    tap("Canvas/Panels/Main Panel/Play");
    EXPECT_EQ(panels(), "1");
    tap("Canvas/Panels/Mode Panel/Mode Cards/Campaign");
    EXPECT_EQ(panels(), "2");
    EXPECT_FALSE(menu()->Levels[0]->interactable);  // level 2 locked
    tap("Canvas/Panels/Campaign Panel/Missions/1");
    EXPECT_EQ(panels(), "3");
    EXPECT_EQ(text("Canvas/Panels/Briefing Panel/Loadout/Gun Name"), "SMG");
    tap("Canvas/Panels/Briefing Panel/Start Level");
    seconds(0.9);
    ASSERT_EQ(engine.active_scene_index(), 2);
    EXPECT_EQ(store().get_int(keys::CurrentLevel, -1), 1);
    EXPECT_EQ(store().get_int(keys::Mode, -1), 0);
    EXPECT_EQ(store().get_int(keys::CurrentWeather, -1), 1);

    // A scripted completion, and home.
    frames(1);
    GamePlayManager::Instance()->GameComplete();
    seconds(3.5);
    GamePlayManager::Instance()->Home();
    frames(2);
    ASSERT_EQ(engine.active_scene_index(), 1);
    EXPECT_EQ(panels(), "2");
    EXPECT_EQ(store().get_int(keys::Coins, -1), 1500);  // reward entry 0
    EXPECT_TRUE(store().has_key("Level2"));
    EXPECT_TRUE(menu()->Levels[0]->interactable);
    EXPECT_FALSE(shown("Canvas/Panels/Campaign Panel/Missions/2/Lock"));
    EXPECT_TRUE(shown("Canvas/Panels/Campaign Panel/Missions/3/Lock"));
    EXPECT_FALSE(shown("Daily Reward"));  // claimed today
    tap("Canvas/Panels/Campaign Panel/Back");
    EXPECT_EQ(panels(), "1");
}

}  // namespace
