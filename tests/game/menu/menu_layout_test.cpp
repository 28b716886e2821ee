// Every panel of the game's menu, and the shop on each gun, at the screen shapes it is played on:
// nothing leaves the screen, no two buttons overlap and every label's text fits its rectangle.
#include <gtest/gtest.h>

#include "engine/reflect/build_list.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_layout.h"
#include "game/menu/model_in_frame.h"
#include "game/menu/weapon_navigation_new.h"
#include "menu_fixture.h"
#include "support/ui_layout_check.h"

using namespace vt;
using namespace vt::game;
using vt::test::kScreenShapes;
using vt::test::ScreenShape;

namespace {

// Where the shop's gun model lands on the screen: the box its content fills, projected, must lie in
// the shop's frame and clear of the arrows beside it.
std::string model_faults_of(Engine& engine) {
    GameObject* display = engine.find("Gun Display", true);
    auto* fit = display ? display->get_component<ModelInFrame>() : nullptr;
    Camera* camera = Camera::main();
    if (!fit || !camera || !fit->Frame) return "  no gun display in a frame\n";
    const Vec3 c = display->transform().position();
    const float sx = display->transform().local_scale().x;
    const Vec3 half(fit->ContentSize.x * sx * 0.5f, fit->ContentSize.y * sx * 0.5f, 0.f);
    const Vec3 low = camera->world_to_screen_point(c - half), high = camera->world_to_screen_point(c + half);
    const Rect model{std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y)};
    const Rect frame = fit->Frame->world_rect();
    std::string out;
    if (model.x < frame.x - 1 || model.y < frame.y - 1 || model.x + model.width > frame.x + frame.width + 1 ||
        model.y + model.height > frame.y + frame.height + 1)
        out += "  the gun's model leaves its frame\n";
    for (const char* arrow : {"Previous", "Next"}) {
        Transform* t = fit->Frame->transform().parent()->find(arrow);
        if (!t) continue;
        const Rect a = t->game_object().get_component<RectLayout>()->world_rect();
        if (model.x < a.x + a.width && a.x < model.x + model.width && model.y < a.y + a.height && a.y < model.y + model.height)
            out += std::string("  the gun's model is over ") + arrow + "\n";
    }
    return out;
}

class MenuLayoutTest : public vt::game::test::MenuTest {
protected:
    std::filesystem::path content = find_content_dir();
    vt::test::UiLayoutCheck check{{.button_points = 44.f, .text_points = 12.f}};
    std::string model_faults() { return model_faults_of(engine); }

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
            std::string f = check.faults(engine, s);
            f += model_faults();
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
