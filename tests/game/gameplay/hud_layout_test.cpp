// A mission's screen for each family at the screen shapes it is played on, the objective panel
// and then the HUD with the touch controls and every read-out showing (health, ammunition, the
// counter, the objective line, the kill feed and both prompts, the keys beside the controls): nothing leaves the screen, no two
// controls or read-outs overlap, none is over the first-person gun, every label's text fits
// its rectangle, and the buttons and labels keep a least size in points (the smallest labels, the
// keys' caps beside the controls, are 12 pt).
#include <gtest/gtest.h>

#include "engine/reflect/build_list.h"
#include "engine/ui/image.h"
#include "framework/controls_look.h"
#include "framework/key_hints.h"
#include "framework/player_agent.h"
#include "game/gameplay/stats_controller.h"
#include "game/gameplay/weapon_access.h"
#include "game/weapons/weapon_behavior.h"
#include "framework/on_screen_controls.h"
#include "game/gameplay/game_play_manager.h"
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
    vt::test::UiLayoutCheck check{{.button_points = 44.f, .text_points = 12.f}};
    GameObject* at(std::string_view path) const { return vt::test::object_at(engine, path); }
    // The touch controls shown: the buttons and the move stick's pad (the stick and the look
    // area are the screen's halves, under the buttons).
    std::vector<const Component*> touch_controls() const {
        std::vector<OnScreenButton*> buttons;
        engine.find_objects_of_type(buttons);
        std::vector<const Component*> out(buttons.begin(), buttons.end());
        if (GameObject* pad = at("Player/Controls/Move Stick/Pad"); pad && pad->active_in_hierarchy())
            out.push_back(&pad->transform());
        // The HUD's read-outs on their backplates, checked as controls are.
        for (const char* path : {"Mission/HUD/Health Plate", "Player/HUD/Ammo Plate", "Mission/HUD/Enemy Counter",
                                 "Mission/HUD/Challenge UI", "Mission/HUD/Objective Back", "Mission/HUD/Feed Plate",
                                 "Mission/HUD/Ammo Prompt Plate", "Mission/HUD/Health Prompt Plate"})
            if (GameObject* o = at(path); o && o->active_in_hierarchy()) out.push_back(&o->transform());
        return out;
    }
    // The HUD drawn under a panel (the feed's plate is there but clear while there is no feed).
    std::vector<const Component*> drawn_hud() const {
        std::vector<const Component*> out = touch_controls();
        std::erase_if(out, [](const Component* c) {
            const Image* plate = c->game_object().get_component<Image>();
            return plate && plate->color.a <= 0.f;
        });
        return out;
    }
    // Everything the HUD can say at once: low health, a low clip, a long head shot.
    void show_every_read_out() {
        at("Player")->get_component<PlayerAgent>()->hitPoints = 20.f;
        if (auto* gun = engine.find_object_of_type<WeaponBehavior>()) gun->bulletsLeft = 1;
        StatsController* stats = StatsController::Instance();
        ASSERT_TRUE(stats);
        stats->HeadShotEvent();
        stats->LongRangeKillCheck(142.f);
        frames(1);
        at("Player/Controls")->get_component<KeyHints>()->ShowKeys(true);  // the caps beside the controls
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
    float controls_size = 1.f;
};

TEST_F(HudLayoutTest, EveryFamilysHudFitsEveryScreenShape) {
    const Family families[] = {
        {"campaign 1", Mode::Campaign, keys::CurrentLevel, 1, 2},
        {"challenge 0", Mode::Challenge, keys::CurrentChallenge, 0, 2},
        {"zombie 1", Mode::Zombie, keys::CurrentZombieLevel, 0, 2},
        {"still 1", Mode::Still, keys::CurrentStillLevel, 1, 6},
        {"campaign 1 with the largest controls", Mode::Campaign, keys::CurrentLevel, 1, 2, ControlsLook::kMaxSize},
    };
    for (const Family& m : families)
        for (const ScreenShape& s : kScreenShapes) {
            SCOPED_TRACE(std::string(m.name) + " at " + std::to_string(s.width) + "x" + std::to_string(s.height));
            s.apply();
            store().delete_all();
            store().set_string(keys::TutorialDone, keys::Done);
            store().set_int(keys::Mode, static_cast<int>(m.mode));
            store().set_int(m.key, m.value);
            store().set_float(kControlsSizeKey, m.controls_size);
            engine.load_scene_now(m.scene);
            frames(1);
            weapon_access().set_auto_fire_aid(false);  // a gun reloading after the aid's shots has no prompt
            EXPECT_EQ(check.faults(engine, s), "") << "the objective panel";
            if (m.mode == Mode::Challenge || m.mode == Mode::Zombie) at("Mission/Modes")->send_message("ChallengeHandler");
            frames(20);
            if (GameObject* start = at("Mission/UI/Objective Panel/Start"); start && start->active_in_hierarchy()) {
                EXPECT_EQ(check.faults(engine, s, drawn_hud()), "") << "the objective panel over the HUD";
                ASSERT_TRUE(start->get_component<Button>()->press());
            }
            frames(80);
            show_every_read_out();
            for (const char* shown : {"Mission/HUD/Health Prompt Plate", "Mission/HUD/Ammo Prompt Plate",
                                      "Mission/HUD/Feed Plate"}) {
                EXPECT_TRUE(at(shown)->active_in_hierarchy()) << shown;
            }
            if (m.mode != Mode::Campaign) {
                EXPECT_TRUE(at("Mission/HUD/Objective Back")->active_in_hierarchy());
            }
            EXPECT_EQ(faults(s), "") << "the HUD";
        }
}

// The mission's panels over the map: the pause panel, the health offer and each end's panel, clear
// of the HUD they are drawn over, and then each end's results (alone: the end panel under them is
// no longer drawn); buttons a finger's size and labels readable in points on the phone.
TEST_F(HudLayoutTest, ThePausePanelAndBothResultsFitEveryScreenShape) {
    for (const ScreenShape& s : kScreenShapes)
        for (const bool complete : {true, false}) {
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + (complete ? " completed" : " failed"));
            s.apply();
            store().delete_all();
            store().set_string(keys::TutorialDone, keys::Done);
            store().set_int(keys::CurrentLevel, 1);
            engine.load_scene_now(2);
            frames(1);
            GamePlayManager* gm = GamePlayManager::Instance();
            ASSERT_NE(gm, nullptr);
            if (complete) {
                gm->Pause();
                frames(2);
                EXPECT_EQ(check.faults(engine, s, drawn_hud()), "") << "the pause panel";
                gm->Resume();
                gm->ShowRewarded();
                frames(2);
                EXPECT_EQ(check.faults(engine, s, drawn_hud()), "") << "the health offer";
                gm->GiveHealth();
                gm->GameComplete();
            } else {
                gm->GameFailed();
            }
            frames(20);  // the end panel, before the results
            ASSERT_FALSE(gm->StatsPanel->active_in_hierarchy());
            EXPECT_EQ(check.faults(engine, s, drawn_hud()), "") << "the end panel";
            frames(60);  // the results, counted up
            ASSERT_TRUE(gm->StatsPanel->active_in_hierarchy());
            EXPECT_EQ(check.faults(engine, s), "") << "the results";
        }
}

}  // namespace
