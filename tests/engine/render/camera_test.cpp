#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "support/engine_fixture.h"
#include "support/vec_compare.h"

using namespace vt;
using vt::test::EngineTest;
using vt::test::near_vec;

namespace {

// An 800 x 400 screen and a 90-degree camera at (0, 1, 0) looking along +Z.
class CameraTest : public EngineTest {
protected:
    CameraTest() {
        render_system().set_screen_size(800, 400);
        GameObject& o = engine.create_object("Main Camera");
        o.set_tag("MainCamera");
        o.transform().set_position({0, 1, 0});
        cam = o.add_component<Camera>();
        cam->field_of_view = 90;
    }
    Camera* cam = nullptr;
};

}  // namespace

TEST_F(CameraTest, WorldPointsAheadLeftAndBehind) {
    // Ahead: the centre of the view, z the depth.
    EXPECT_TRUE(near_vec(cam->world_to_viewport_point({0, 1, 10}), {0.5f, 0.5f, 10}, 1e-4f));
    EXPECT_TRUE(near_vec(cam->world_to_screen_point({0, 1, 10}), {400, 200, 10}, 1e-4f));
    // Left at 45 degrees is the top of a 90-degree view vertically, and a half of the half-width
    // horizontally (the view is twice as wide as high).
    EXPECT_TRUE(near_vec(cam->world_to_viewport_point({-5, 1, 10}), {0.5f - 0.25f * 0.5f, 0.5f, 10}, 1e-4f));
    EXPECT_TRUE(near_vec(cam->world_to_viewport_point({0, 11, 10}), {0.5f, 1.f, 10}, 1e-4f));
    // Far to the left, in front: beyond the left edge.
    EXPECT_LT(cam->world_to_viewport_point({-100, 1, 1}).x, 0.f);
    // Behind and to the left: negative depth, mirrored through the centre.
    const Vec3 behind = cam->world_to_viewport_point({-5, 1, -10});
    EXPECT_LT(behind.z, 0.f);
    EXPECT_TRUE(near_vec(behind, {0.5f + 0.125f, 0.5f, -10}, 1e-4f));

    // A turned camera: yaw 90 looks along +X, so +Z is to its left.
    cam->transform().set_euler_angles({0, 90, 0});
    EXPECT_TRUE(near_vec(cam->world_to_viewport_point({10, 1, 0}), {0.5f, 0.5f, 10}, 1e-4f));
    EXPECT_LT(cam->world_to_viewport_point({10, 1, 5}).x, 0.5f);
}

TEST_F(CameraTest, ConversionsRoundTripInBothProjectionsAndSubViewports) {
    cam->transform().set_euler_angles({20, 30, 0});
    const Vec3 points[] = {{3, 2, 9}, {-4, -1, 20}, {0.5f, 8, 4}};
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        cam->orthographic_size = 3;
        for (Rect viewport : {Rect{0, 0, 1, 1}, Rect{0.5f, 0.25f, 0.5f, 0.5f}}) {
            cam->rect = viewport;
            for (const Vec3& p : points) {
                SCOPED_TRACE(testing::Message() << (ortho ? "ortho " : "persp ") << viewport.x << " " << p.x);
                const Vec3 s = cam->world_to_screen_point(p);
                EXPECT_TRUE(near_vec(cam->screen_to_world_point(s), p, 1e-3f));
                const CameraRay ray = cam->screen_point_to_ray(s);
                EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
                // The point lies on the ray through its own screen point.
                const Vec3 to_p = p - ray.origin;
                EXPECT_TRUE(near_vec(ray.origin + ray.direction * glm::dot(to_p, ray.direction), p, 1e-3f));
            }
        }
    }
    // A viewport on the right half: its centre is the screen point (600, 200).
    cam->orthographic = false;
    cam->rect = {0.5f, 0, 0.5f, 1};
    cam->transform().set_rotation(kIdentity);
    EXPECT_TRUE(near_vec(cam->world_to_screen_point({0, 1, 5}), {600, 200, 5}, 1e-4f));
    EXPECT_EQ(cam->pixel_rect(), (Rect{400, 0, 400, 400}));
    EXPECT_FLOAT_EQ(cam->aspect(), 1.f);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
    cam->orthographic = true;
    cam->orthographic_size = 5;
    EXPECT_TRUE(near_vec(cam->world_to_viewport_point({0, 2, 3}), {0.5f, 0.6f, 3}, 1e-4f));
    EXPECT_TRUE(near_vec(cam->world_to_viewport_point({10, 1, 3}), {1.f, 0.5f, 3}, 1e-4f));
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledTaggedOne) {
    EXPECT_EQ(Camera::main(), cam);
    GameObject& other = engine.create_object("Other");
    other.set_tag("MainCamera");
    Camera* second = other.add_component<Camera>();
    engine.create_object("Untagged").add_component<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    cam->set_enabled(false);
    EXPECT_EQ(Camera::main(), second);
    other.set_active(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(render_system().cameras().size(), 1u);

    // The drawing camera exists only while the front-end draws with it.
    EXPECT_EQ(Camera::current(), nullptr);
    cam->set_enabled(true);
    render_system().set_current_camera(cam);
    EXPECT_EQ(Camera::current(), cam);
    engine.destroy(&cam->game_object());
    frames(1);
    EXPECT_EQ(Camera::current(), nullptr);
}
