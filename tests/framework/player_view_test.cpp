/*
 * Covers the player's view: pitch limits, recoil, stored sensitivity, zoom and the heading at the
 * start. The look controller keeps the aim in yaw and pitch and adds recoil on top, while the
 * camera below it eases out kicks and follows the zoom of the weapon in hand. The tests set these
 * values or script the pointer, then step frames and compare angles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/storage/store.h"
#include "framework/aim_sights.h"
#include "player_fixture.h"

using namespace vt;
using vt::test::PlayerTest;

TEST_F(PlayerTest, PitchIsClampedAndTheViewNodeTilts) {
    frames(2);
    keys->move_pointer(Vec2(0.f, 5000.f));  // a huge mouse move up
    frames(1);
    EXPECT_FLOAT_EQ(look->pitch, LookController::kPitchLimit);
    keys->move_pointer(Vec2(0.f, -20000.f));
    frames(1);
    EXPECT_FLOAT_EQ(look->pitch, -LookController::kPitchLimit);

    GameObject* view = look->pitchNode.get();
    ASSERT_NE(view, nullptr);
    Vec3 fwd = view->transform().transform_direction(kVecForward);
    // The forward vector's y is minus the sine of the downward tilt, so the arcsine of -y gives 80
    // degrees back.
    EXPECT_NEAR(std::asin(-fwd.y) * kRad2Deg, 80.f, 0.1f);  // looking down 80 degrees

    look->SetLook(10, -200);  // set calls clamp too
    EXPECT_FLOAT_EQ(look->pitch, -80.f);
    look->SetLook(NAN, 0);
    // A NaN yaw is dropped and the 10 set before stays.
    EXPECT_FLOAT_EQ(look->yaw, 10.f);
}

TEST_F(PlayerTest, RecoilIsAddedToTheViewAndRecoveredToZero) {
    frames(2);
    look->SetLook(0, 0);
    look->recoilY += 4;  // as a shot's climb would
    look->recoilX += 1;
    frames(1);
    EXPECT_GT(look->view_pitch(), 3.f);  // the view climbed
    EXPECT_GT(look->view_yaw(), 0.8f);
    frames(60);
    // Exactly zero, not merely close: recovery has to finish and leave no remainder in the view.
    EXPECT_EQ(look->recoilY, 0.f);
    EXPECT_EQ(look->recoilX, 0.f);
    EXPECT_EQ(look->pitch, 0.f);  // the aim itself never moved
}

TEST_F(PlayerTest, SensitivityComesFromTheStoreClamped) {
    struct Row {
        float stored;
        float expected;
    };
    // 50 is cut to the upper limit 10, 0 is raised to the lower limit 0.1, and NaN, which no clamp
    // can order, becomes 1.
    for (Row r : {Row{2.f, 2.f}, Row{50.f, 10.f}, Row{0.f, 0.1f}, Row{NAN, 1.f}}) {
        store().set_float(kLookSensitivityKey, r.stored);
        look->ReloadSensitivity();
        EXPECT_FLOAT_EQ(look->sensitivity, r.expected) << r.stored;
    }
    store().set_float(kLookSensitivityKey, 2.f);
    look->ReloadSensitivity();
    look->SetLook(0, 0);
    keys->move_pointer(Vec2(10.f, 0.f));
    frames(1);
    EXPECT_NEAR(look->yaw, 10.f * input->mouseDegreesPerPixel * 2.f, 1e-4f);
    // The store is not part of the scene, so a key left behind could reach the players of later
    // tests.
    store().delete_key(kLookSensitivityKey);
}

TEST_F(PlayerTest, CameraAbsorbsKickAndEasesToTheWeaponsZoom) {
    auto& gun = add_weapon(1);
    gun.zoomFOV = 30;
    frames(2);
    Camera* cam = camera->get_component<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(camera->transform().parent()->local_position().y, walker->standingCamHeight, 0.01f);

    // A kick lands in the camera's own rotation and fades.
    camera->transform().set_local_rotation(glm::angleAxis(-5.f * kDeg2Rad, kVecRight));
    // One second for the kick of 5 degrees to ease out; the eye height sits on the parent node and
    // is not disturbed.
    frames(60);
    EXPECT_NEAR(glm::angle(camera->transform().local_rotation()), 0.f, 1e-3f);

    keys->tap_key(KeyCode::mouse1);  // zoom toggles on
    frames(60);
    EXPECT_TRUE(body->zoomed);
    EXPECT_NEAR(cam->field_of_view, 30.f, 0.1f);
    gun.zoomFOV = 15;  // a scope step while zoomed
    // The zoom target is taken from the weapon again while zoomed, so the view moves on from 30 to
    // 15 without a new key press.
    frames(60);
    EXPECT_NEAR(cam->field_of_view, 15.f, 0.1f);
    keys->tap_key(KeyCode::mouse1);
    frames(60);
    EXPECT_FALSE(body->zoomed);
    EXPECT_NEAR(cam->field_of_view, body->aimSights->defaultFov, 0.1f);
}

TEST_F(PlayerTest, ThePlayerFacesWhereItWasPlaced) {
    // Turned before the first frame, so the look controller has to take its yaw from the object
    // and not start at 0.
    body->transform().set_local_rotation(glm::angleAxis(-120.f * kDeg2Rad, kVecUp));
    frames(2);
    EXPECT_NEAR(look->yaw, -120.f, 1e-3f);
    hold_for(KeyCode::w, 10);
    Vec3 p = position();
    // With x first, atan2 measures the heading from +z towards +x, the same way as yaw, so the
    // walk itself has to point to -120.
    EXPECT_NEAR(std::atan2(p.x, p.z) * kRad2Deg, -120.f, 0.5f);
}
