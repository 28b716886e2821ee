// The mission HUD's read-outs in the real missions: the still missions' target marks (shown over a
// live target in view, hidden behind the camera and once it is dead), the zombie wave's counter,
// the kill feed and its fading, the health number, the gun's icon and the prompts; and the
// ammunition prompt's rule on its own.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/ai_health.h"
#include "engine/reflect/build_list.h"
#include "engine/render/camera.h"
#include "engine/storage/store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "framework/controls_look.h"
#include "framework/look_controller.h"
#include "framework/player_agent.h"
#include "game/gameplay/mission_hud.h"
#include "game/gameplay/stats_controller.h"
#include "game/progress/progress_keys.h"
#include "game/weapons/weapon_behavior.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

TEST(AmmoPromptRule, SaysReloadWhenTheClipIsLowWithRoundsInReserveAndNoAmmoWhenNoneAreLeft) {
    struct Case {
        const char* what;
        WeaponAmmo ammo;
        AmmoPrompt expected;
    };
    // Braced with firearm set, so a case differs from the next only in its three counts; the flags
    // left out keep their defaults, and the cases that need other flags change a copy below.
    auto gun = [](int clip, int clip_size, int reserve) {
        return WeaponAmmo{.firearm = true, .clip = clip, .clip_size = clip_size, .reserve = reserve};
    };
    // Same counts as the "an empty clip" case, which expects RELOAD, so the reloading flag alone
    // has to silence the prompt.
    WeaponAmmo reloading = gun(0, 30, 90);
    reloading.reloading = true;
    // Without a magazine the clip is 0 of 0 at all times, so only the reserve may decide: 0 gives
    // NO AMMO and 3 gives no prompt.
    WeaponAmmo fed = gun(0, 0, 0);
    fed.magazine = false;
    WeaponAmmo fed_some = fed;
    fed_some.reserve = 3;
    // The limit is a quarter of the clip size. For 30 rounds that is 7.5, so 8 is quiet and 7
    // prompts; for 5 rounds it is 1.25, so 2 is quiet and 1 prompts. A loaded one-round clip is
    // full, so it stays quiet. With an empty reserve, 3 rounds in the clip give no prompt at all:
    // there is nothing to reload with, yet the gun can still fire.
    const Case cases[] = {
        {"a full clip", gun(30, 30, 90), AmmoPrompt::none},
        {"a clip above a quarter", gun(8, 30, 90), AmmoPrompt::none},
        {"a clip at a quarter", gun(7, 30, 90), AmmoPrompt::reload},
        {"an empty clip", gun(0, 30, 90), AmmoPrompt::reload},
        {"a five-round clip with one left", gun(1, 5, 10), AmmoPrompt::reload},
        {"a five-round clip with two left", gun(2, 5, 10), AmmoPrompt::none},
        {"a low clip and an empty reserve", gun(3, 30, 0), AmmoPrompt::none},
        {"nothing anywhere", gun(0, 30, 0), AmmoPrompt::no_ammo},
        {"a one-round clip, loaded", gun(1, 1, 5), AmmoPrompt::none},
        {"reloading", reloading, AmmoPrompt::none},
        {"a reserve-fed gun, empty", fed, AmmoPrompt::no_ammo},
        {"a reserve-fed gun with rounds", fed_some, AmmoPrompt::none},
        {"the empty hand", WeaponAmmo{}, AmmoPrompt::none},
    };
    for (const Case& c : cases) EXPECT_EQ(ammo_prompt(c.ammo), c.expected) << c.what;
    EXPECT_EQ(prompt_text(AmmoPrompt::reload), "RELOAD");
    EXPECT_EQ(prompt_text(AmmoPrompt::no_ammo), "NO AMMO");
}

class MissionHudTest : public vt::test::EngineTest {
protected:
    GameObject* at(std::string_view path) const { return vt::test::object_at(engine, path); }
    // Gives null both for a missing object and for one without a Text, so a caller that
    // dereferences the result relies on the path being right.
    const Text* text_at(std::string_view path) const {
        GameObject* o = at(path);
        return o ? o->get_component<Text>() : nullptr;
    }
    // A missing object, a missing Text and an inactive one all read as "(hidden)". An expectation
    // of "(hidden)" therefore proves most when the same path is also seen showing words, as the
    // campaign test does for both prompts. Colour is not looked at, so a fully faded text still
    // returns its words.
    std::string said(std::string_view path) const {
        const Text* t = text_at(path);
        return t && t->game_object().active_in_hierarchy() ? t->text() : std::string("(hidden)");
    }
    // Adding 0.5 rounds to the nearest whole frame, so a quotient that lands just under a whole
    // number does not lose one: at a dt of 0.05, one second is 20 frames.
    void seconds(double s) { frames(static_cast<int>(s / dt + 0.5)); }

    // The mode and level go into the store before the scene loads, so that the scene comes up with
    // them. The Start button is pressed only where the mission shows one. A failed ASSERT here
    // leaves this helper but not the test that called it.
    void start(Mode mode, std::string_view key, int value, int scene) {
        store().set_string(keys::TutorialDone, keys::Done);
        store().set_int(keys::Mode, static_cast<int>(mode));
        store().set_int(key, value);
        engine.load_scene_now(scene);
        frames(2);
        weapon_access().set_auto_fire_aid(false);  // the aid would shoot by itself and feed the kill feed
        if (GameObject* go = at("Mission/UI/Objective Panel/Start"); go && go->active_in_hierarchy()) {
            ASSERT_TRUE(go->get_component<Button>()->press());
        }
        frames(2);
    }

    void SetUp() override {
        set_store(Store::open_in_memory());
        // Twenty frames to the second; seconds() divides by this value, so the two stay in step if
        // it changes.
        dt = 0.05;
        engine.set_build_list(scene_build_list(find_content_dir()));
    }
};

TEST_F(MissionHudTest, StillTargetsAreMarkedWhileAliveAndInFrontOfTheCamera) {
    start(Mode::Still, keys::CurrentStillLevel, 1, 6);
    GameObject* target = at("Still Missions/Still 1/Target 1");
    GameObject* marks = at("Mission/HUD/Marks");
    ASSERT_TRUE(target && marks);
    ASSERT_EQ(marks->transform().child_count(), 3) << "one mark per listed target";
    const GameObject& mark = marks->transform().child(0)->game_object();
    auto* look = at("Player")->get_component<LookController>();
    // Turns the player towards the point the mark is drawn at, kMarkHeight above the target, plus
    // an extra turn. Yaw is measured from +z towards +x, so an offset of (1, 0, 1) gives 45
    // degrees. With an extra turn the pitch is levelled. The eye is read afresh on each call, and
    // the one frame lets the camera and the HUD follow.
    auto aim_at_target = [&](float turn) {
        const Vec3 eye = Camera::main()->transform().position();
        const Vec3 d = target->transform().position() + Vec3(0.f, MissionHud::kMarkHeight, 0.f) - eye;
        const float yaw = glm::degrees(std::atan2(d.x, d.z)) + turn;
        const float pitch = glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
        look->SetLook(yaw, turn == 0.f ? pitch : 0.f);
        frames(1);
    };

    aim_at_target(0.f);
    ASSERT_TRUE(mark.active_in_hierarchy()) << "a live target in view is marked";
    // Worked out after the frame has run, so the camera is the one the mark was placed with; two
    // pixels of slack are allowed.
    const Vec3 expected = Camera::main()->world_to_screen_point(target->transform().position() +
                                                                Vec3(0.f, MissionHud::kMarkHeight, 0.f));
    EXPECT_NEAR(mark.transform().position().x, expected.x, 2.f);
    EXPECT_NEAR(mark.transform().position().y, expected.y, 2.f);

    aim_at_target(180.f);
    EXPECT_FALSE(mark.active_in_hierarchy()) << "a target behind the camera is not marked";
    aim_at_target(0.f);
    EXPECT_TRUE(mark.active_in_hierarchy());

    // Far more damage than needed for a kill; the counter then shows the living over the total, 2
    // of the 3 listed targets.
    target->get_component<AiHealth>()->Damage(10000.f);
    frames(1);
    EXPECT_FALSE(mark.active_in_hierarchy()) << "a dead target is not marked";
    EXPECT_EQ(said("Mission/HUD/Enemy Counter/Label"), "TARGETS LEFT");
    EXPECT_EQ(said("Mission/HUD/Enemy Counter/Count"), "2/3");
}

TEST_F(MissionHudTest, ZombieWaveCountsTheZombiesLeftAndTheFeedFades) {
    start(Mode::Zombie, keys::CurrentZombieLevel, 0, 2);
    EXPECT_EQ(said("Mission/HUD/Enemy Counter/Label"), "ZOMBIES LEFT");
    EXPECT_EQ(said("Mission/HUD/Enemy Counter/Wave"), "WAVE 1");
    EXPECT_EQ(said("Mission/HUD/Enemy Counter/Count"), "4/4");
    at("Survival/Wave 1/Zombie 1")->get_component<AiHealth>()->Damage(10000.f);
    frames(1);
    EXPECT_EQ(said("Mission/HUD/Enemy Counter/Count"), "3/4");

    // The events are raised directly on the controller, so the feed's wording can be checked
    // without aiming or firing a shot.
    StatsController* stats = StatsController::Instance();
    ASSERT_TRUE(stats);
    stats->HeadShotEvent();
    frames(1);
    EXPECT_EQ(said("Mission/HUD/Feed Plate/Feed"), "HEADSHOT");
    // The distance is shown in whole metres: 142.4 reads as 142.
    stats->LongRangeKillCheck(142.4f);
    frames(1);
    EXPECT_EQ(said("Mission/HUD/Feed Plate/Feed"), "LONG SHOT 142 M");
    stats->LongRangeKillCheck(StatsController::kLongRangeDistance - 0.5f);
    stats->HeadShotEvent();
    frames(1);
    EXPECT_EQ(said("Mission/HUD/Feed Plate/Feed"), "HEADSHOT") << "a short kill is no long shot";
    EXPECT_FLOAT_EQ(text_at("Mission/HUD/Feed Plate/Feed")->color.a, 1.f);
    // Stops halfway through the fade, where alpha must lie strictly between 0 and 1. The further
    // full fade below then ends half a fade past the finish, so frame rounding cannot leave a
    // trace.
    seconds(MissionHud::kFeedShown + MissionHud::kFeedFade / 2);
    EXPECT_GT(text_at("Mission/HUD/Feed Plate/Feed")->color.a, 0.f);
    EXPECT_LT(text_at("Mission/HUD/Feed Plate/Feed")->color.a, 1.f);
    seconds(MissionHud::kFeedFade);
    EXPECT_EQ(text_at("Mission/HUD/Feed Plate/Feed")->color.a, 0.f) << "the feed has faded out";
    EXPECT_EQ(at("Mission/HUD/Feed Plate")->get_component<Image>()->color.a, 0.f);
}

TEST_F(MissionHudTest, CampaignShowsHealthTheGunAndThePrompts) {
    start(Mode::Campaign, keys::CurrentLevel, 1, 2);
    EXPECT_EQ(said("Mission/HUD/Health Plate/Health Value"), "120");
    EXPECT_EQ(said("Mission/HUD/Enemy Counter/Label"), "ENEMIES LEFT");
    const GameObject* gun_icon = at("Player/HUD/Ammo Plate/Gun Icon");
    ASSERT_TRUE(gun_icon->active_in_hierarchy());
    EXPECT_EQ(gun_icon->get_component<Image>()->sprite->name, "icons/guns/pistol");
    EXPECT_EQ(said("Mission/HUD/Health Prompt Plate/Health Prompt"), "(hidden)");
    EXPECT_EQ(said("Mission/HUD/Ammo Prompt Plate/Ammo Prompt"), "(hidden)");

    auto* body = at("Player")->get_component<PlayerAgent>();
    // A fraction that shows the rounding: 29.5 reads as 30, not cut down to 29, and is low enough
    // to bring up the prompt.
    body->hitPoints = 29.5f;
    frames(1);
    EXPECT_EQ(said("Mission/HUD/Health Plate/Health Value"), "30");
    EXPECT_EQ(said("Mission/HUD/Health Prompt Plate/Health Prompt"), "LOW HEALTH");

    auto* gun = engine.find_object_of_type<WeaponBehavior>();
    ASSERT_TRUE(gun);
    // RELOAD needs both a clip at a quarter or less and rounds in reserve, so this step leans on
    // the reserve the pistol starts the mission with.
    gun->bulletsLeft = 1;
    frames(1);
    EXPECT_EQ(said("Mission/HUD/Ammo Prompt Plate/Ammo Prompt"), "RELOAD");
    gun->bulletsLeft = gun->bulletsPerClip;
    frames(1);
    EXPECT_EQ(said("Mission/HUD/Ammo Prompt Plate/Ammo Prompt"), "(hidden)");
}

TEST_F(MissionHudTest, TheControlsTakeTheStoredSizeAndOpacityWhereTheyFit) {
    render_system().set_screen_size(1280, 720);
    store().set_float(kControlsSizeKey, 1.3f);
    store().set_float(kControlsOpacityKey, 1.f);
    start(Mode::Campaign, keys::CurrentLevel, 1, 2);
    const auto* canvas = at("Player/Controls")->get_component<Canvas>();
    EXPECT_FLOAT_EQ(canvas->scale_factor, 1.3f);
    EXPECT_FLOAT_EQ(at("Player/Controls/Fire")->get_component<Image>()->color.a, 1.f) << "the backplate, 0.5 authored";
    EXPECT_FLOAT_EQ(at("Player/Controls/Fire/Icon")->get_component<Image>()->color.a, 1.f) << "0.9 authored, at most 1";
    // The stored size stays 1.3 throughout; only the screen changes, and one frame is enough for
    // the scale to follow without a Refresh.
    render_system().set_screen_size(844, 390);
    frames(1);
    EXPECT_FLOAT_EQ(canvas->scale_factor, 1.f) << "the phone's screen has no room for larger controls";
    render_system().set_screen_size(1024, 768);
    frames(1);
    // Here the width is the limit: the scale is the one at which kLayoutWidth exactly fills the
    // 1024 pixels.
    EXPECT_NEAR(canvas->scale_factor, 1024.f / ControlsLook::kLayoutWidth, 1e-4f);

    // The stored opacity is the alpha the 0.5 backplate ends up with, and other parts scale by the
    // same factor. At 0.25 the factor is 0.5, so the icon goes from 0.9 to 0.45; at 1 the factor
    // was 2, and the icon's 1.8 was held at 1.
    store().set_float(kControlsOpacityKey, 0.25f);
    // The new opacity is applied within this call, as no frame runs before the checks.
    at("Player/Controls")->get_component<ControlsLook>()->Refresh();
    EXPECT_FLOAT_EQ(at("Player/Controls/Fire")->get_component<Image>()->color.a, 0.25f);
    EXPECT_FLOAT_EQ(at("Player/Controls/Fire/Icon")->get_component<Image>()->color.a, 0.45f);
}

}  // namespace
