// Every panel of the game's menu, and the shop on each gun, at the screen shapes it is played on:
// nothing leaves the screen, no two buttons overlap and every label's text fits its rectangle.
#include <gtest/gtest.h>

#include "engine/reflect/build_list.h"
#include "game/menu/weapon_navigation_new.h"
#include "menu_fixture.h"
#include "support/ui_layout_check.h"

using namespace vt;
using namespace vt::game;
using vt::test::kScreenShapes;
using vt::test::ScreenShape;

namespace {

class MenuLayoutTest : public vt::game::test::MenuTest {
protected:
    std::filesystem::path content = find_content_dir();
    vt::test::UiLayoutCheck check;

    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_FALSE(content.empty()) << "no content folder above the test";
        Problems problems;
        auto list = load_build_list(content, problems);
        ASSERT_TRUE(problems.empty()) << problems.front().text();
        engine.set_build_list(std::move(list));
        store().set_int(keys::DailyRewardDay, 20000);  // claimed today: no popup over the panels
    }
};

TEST_F(MenuLayoutTest, EveryPanelFitsEveryScreenShape) {
    for (const ScreenShape& s : kScreenShapes) {
        s.apply();
        engine.load_scene_now(1);
        frames(1);
        ASSERT_NE(menu(), nullptr);
        for (int p = 0; p < static_cast<int>(menu()->Refrences.size()); ++p) {
            menu()->EnablePanel(p);
            seconds(1);
            const std::string f = check.faults(engine, s);
            EXPECT_TRUE(f.empty()) << "panel " << p << " at " << s.width << "x" << s.height << ":\n" << f;
        }
    }
}

TEST_F(MenuLayoutTest, TheShopFitsOnEveryGun) {
    for (const ScreenShape& s : kScreenShapes) {
        s.apply();
        engine.load_scene_now(1);
        frames(1);
        WeaponNavigationNew* shop = WeaponNavigationNew::Instance();
        ASSERT_NE(shop, nullptr);
        menu()->EnablePanel(7);
        seconds(1);
        for (std::size_t g = 0; g < shop->WeaponArray.size(); ++g) {
            const std::string f = check.faults(engine, s);
            EXPECT_TRUE(f.empty()) << "the shop on gun " << g << " at " << s.width << "x" << s.height << ":\n" << f;
            shop->Next();
            seconds(1);
        }
    }
}

// The briefing of each family as a pick fills it (the objective typed out, the map and the gun,
// the family's start button).
TEST_F(MenuLayoutTest, EveryFamilysBriefingFitsEveryScreenShape) {
    store().set_string("WeaponIsUnlock3", keys::UnLocked);
    store().set_int(keys::CurrentSelectedGun, 3);  // reaches the still missions
    const struct {
        const char* card;
        int list;
    } picks[] = {{"Campaign Panel/Missions/1", 2},
                 {"Challenge Panel/Challenges/Challenge 0", 4},
                 {"Still Panel/Missions/1", 11},
                 {"Zombie Panel/Missions/1", 12}};
    for (const ScreenShape& s : kScreenShapes) {
        s.apply();
        engine.load_scene_now(1);
        frames(1);
        for (const auto& p : picks) {
            menu()->EnablePanel(p.list);
            ASSERT_TRUE(object(std::string("Canvas/Panels/") + p.card)->get_component<Button>()->press()) << p.card;
            seconds(6);  // the objective typed out
            const std::string f = check.faults(engine, s);
            EXPECT_TRUE(f.empty()) << "the briefing of " << p.card << " at " << s.width << "x" << s.height << ":\n" << f;
        }
    }
}

}  // namespace
