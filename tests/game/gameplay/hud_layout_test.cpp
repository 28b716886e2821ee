// A mission's screen for each family at the screen shapes it is played on, the objective panel
// and then the HUD with the touch controls: nothing leaves the screen, no two controls overlap,
// none is over the first-person gun and every label's text fits its rectangle.
#include <gtest/gtest.h>

#include "engine/reflect/build_list.h"
#include "framework/on_screen_controls.h"
#include "engine/storage/store.h"
#include "game/progress/progress_keys.h"
#include "support/engine_fixture.h"
#include "support/ui_layout_check.h"

using namespace vt;
using namespace vt::game;
using vt::test::kScreenShapes;
using vt::test::ScreenShape;

namespace {

class HudLayoutTest : public vt::test::EngineTest {
protected:
    vt::test::UiLayoutCheck check;
    GameObject* at(std::string_view path) const { return vt::test::object_at(engine, path); }
    // The touch controls shown: the buttons and the move stick's pad (the stick and the look
    // area are the screen's halves, under the buttons).
    std::vector<const Component*> touch_controls() const {
        std::vector<OnScreenButton*> buttons;
        engine.find_objects_of_type(buttons);
        std::vector<const Component*> out(buttons.begin(), buttons.end());
        if (GameObject* pad = at("Player/Controls/Move Stick/Pad"); pad && pad->active_in_hierarchy())
            out.push_back(&pad->transform());
        return out;
    }
    // The HUD in play: the touch controls stay out of the first-person gun's box at rest
    // (docs/ART.md).
    std::string faults(const ScreenShape& s) {
        return check.faults(engine, s, touch_controls(), {{"the gun's box", Rect{0.53f, 0.22f, 0.27f, 0.28f}}});
    }

    void SetUp() override {
        set_store(Store::open_in_memory());
        dt = 0.05;
        engine.set_build_list(scene_build_list(find_content_dir()));
    }
};

struct Family {
    const char* name;
    Mode mode;
    std::string_view key;
    int value;
    int scene;
};

TEST_F(HudLayoutTest, EveryFamilysHudFitsEveryScreenShape) {
    const Family families[] = {
        {"campaign 1", Mode::Campaign, keys::CurrentLevel, 1, 2},
        {"challenge 0", Mode::Challenge, keys::CurrentChallenge, 0, 2},
        {"zombie 1", Mode::Zombie, keys::CurrentZombieLevel, 0, 2},
        {"still 1", Mode::Still, keys::CurrentStillLevel, 1, 6},
    };
    for (const Family& m : families)
        for (const ScreenShape& s : kScreenShapes) {
            SCOPED_TRACE(std::string(m.name) + " at " + std::to_string(s.width) + "x" + std::to_string(s.height));
            s.apply();
            store().delete_all();
            store().set_string(keys::TutorialDone, keys::Done);
            store().set_int(keys::Mode, static_cast<int>(m.mode));
            store().set_int(m.key, m.value);
            engine.load_scene_now(m.scene);
            frames(1);
            EXPECT_EQ(check.faults(engine, s), "") << "the objective panel";
            if (m.mode == Mode::Challenge || m.mode == Mode::Zombie) at("Mission/Modes")->send_message("ChallengeHandler");
            frames(20);
            if (GameObject* start = at("Mission/UI/Objective Panel/Start"); start && start->active_in_hierarchy()) {
                ASSERT_TRUE(start->get_component<Button>()->press());
            }
            frames(80);
            EXPECT_EQ(faults(s), "") << "the HUD";
        }
}

}  // namespace
