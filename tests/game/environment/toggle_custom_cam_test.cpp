// Handing a scripted camera to the player and back, at normal speed.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "game/environment/toggle_custom_cam.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

using ToggleCustomCamTest = vt::test::EngineTest;

// One method serves both directions: it enables one camera and disables the other, and a second
// call swaps them back.
TEST_F(ToggleCustomCamTest, SwitchCamHandsTheViewOverAtNormalSpeedAndTheNextCallGivesItBack) {
    ToggleCustomCam* toggle = nullptr;
    Camera *player_cam = nullptr, *fly_cam = nullptr;
    load([&](Scene&, Engine& e) {
        GameObject& player = e.create_object("Player");
        auto* mover = player.add_component<PlayerMover>();
        player_cam = e.create_object("Main Camera", &player.transform()).add_component<Camera>();
        // The toggle is given the mover and not the camera, so this field is its way to the
        // player's view.
        mover->playerCameraComp = player_cam;
        GameObject& fly = e.create_object("Fly-over");
        fly_cam = fly.add_component<Camera>();
        // The scripted camera must start off, or the first call would have nothing to hand over.
        fly_cam->set_enabled(false);
        toggle = e.create_object("Trigger").add_component<ToggleCustomCam>();
        toggle->PlayerScript = mover;
        toggle->CameraObject = &fly;
    });
    // A slowed clock makes the reset to 1 visible.
    engine.time().set_time_scale(0.2f);
    toggle->SwitchCam();
    EXPECT_EQ(engine.time().time_scale(), 1.f);
    EXPECT_TRUE(fly_cam->enabled());
    EXPECT_FALSE(player_cam->enabled());
    toggle->SwitchCam();
    EXPECT_FALSE(fly_cam->enabled());
    EXPECT_TRUE(player_cam->enabled());

    // With no mover there is no view to hand over, yet the time scale must still return to 1. It
    // is slowed again first, because the earlier calls left it at 1.
    toggle->PlayerScript = nullptr;
    engine.time().set_time_scale(0.2f);
    LogCapture log;
    toggle->SwitchCam();
    EXPECT_EQ(engine.time().time_scale(), 1.f);
    EXPECT_TRUE(log.contains("has no player mover"));
}

}  // namespace
