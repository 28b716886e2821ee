// Objective markers: where the icon or the edge arrow goes for targets around the camera (behind
// it too, where the projection mirrors), and the marker's parts on the marker layer: icon, arrow,
// distance in metres, colour, shrinking with distance, hiding.
#include <gtest/gtest.h>

#include <cmath>

#include "alloc_counter.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "framework/markers/marker_color.h"
#include "framework/markers/marker_distance.h"
#include "framework/markers/marker_placement.h"
#include "framework/markers/marker_viewer.h"
#include "framework/markers/target_marker.h"
#include "support/engine_fixture.h"

using namespace vt;

namespace {

// Screen size and edge padding in pixels. With y growing upwards, the padded edges lie at x = 40
// and 1880 and at y = 40 and 1040.
constexpr float kW = 1920.f, kH = 1080.f, kPad = 40.f;

// Provides a tagged camera at the origin, looking along +Z until a test turns it.
class MarkerPlacementTest : public vt::test::EngineTest {
protected:
    Camera* camera = nullptr;
    void SetUp() override {
        load([&](Scene&, Engine& e) {
            GameObject& cam = e.create_object("Main Camera");
            cam.set_tag("MainCamera");
            camera = cam.add_component<Camera>();
        });
        // Fixes the screen size, since the expected positions are worked out from kW and kH.
        render_system().set_screen_size(static_cast<int>(kW), static_cast<int>(kH));
    }
};

// Calls place_marker directly, without running a frame. A target with no offset to any side,
// straight behind or at the camera itself, gives no direction to follow and falls back to the
// bottom middle with the arrow pointing down.
TEST_F(MarkerPlacementTest, TargetsAroundTheCameraGoOverTheTargetOrToTheEdgeOnTheirOwnSide) {
    struct Case {
        const char* what;
        float yaw;        // of the camera
        Vec3 target;
        bool on_screen;
        Vec2 at;          // x or y of -1: only the side is checked
        Vec2 direction;   // signs expected of the arrow's direction (0: about 0)
    } cases[] = {
        {"straight ahead", 0.f, Vec3(0.f, 0.f, 10.f), true, Vec2(kW / 2, kH / 2), Vec2(0.f)},
        {"ahead, far right", 0.f, Vec3(100.f, 0.f, 10.f), false, Vec2(kW - kPad, kH / 2), Vec2(1.f, 0.f)},
        {"ahead, high up", 0.f, Vec3(0.f, 100.f, 10.f), false, Vec2(kW / 2, kH - kPad), Vec2(0.f, 1.f)},
        // The projection would mirror these to the opposite side.
        {"behind, to the left", 0.f, Vec3(-5.f, 0.f, -10.f), false, Vec2(kPad, kH / 2), Vec2(-1.f, 0.f)},
        {"behind, to the right and below", 0.f, Vec3(5.f, -5.f, -1.f), false, Vec2(-1.f), Vec2(1.f, -1.f)},
        {"behind, above", 0.f, Vec3(0.f, 5.f, -10.f), false, Vec2(kW / 2, kH - kPad), Vec2(0.f, 1.f)},
        {"level with the camera, left", 0.f, Vec3(-3.f, 0.f, 0.f), false, Vec2(kPad, kH / 2), Vec2(-1.f, 0.f)},
        {"straight behind: bottom middle", 0.f, Vec3(0.f, 0.f, -10.f), false, Vec2(kW / 2, kPad), Vec2(0.f, -1.f)},
        {"at the camera itself", 0.f, Vec3(0.f), false, Vec2(kW / 2, kPad), Vec2(0.f, -1.f)},
        // Turned to look along +X, the camera's right is -Z.
        {"turned camera, target at its right", 90.f, Vec3(0.f, 0.f, -10.f), false, Vec2(kW - kPad, kH / 2),
         Vec2(1.f, 0.f)},
        {"turned camera, target behind it", 90.f, Vec3(-10.f, 0.f, 0.f), false, Vec2(kW / 2, kPad), Vec2(0.f, -1.f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for every row, as the rows share one camera and would otherwise inherit the last
        // yaw.
        camera->transform().set_rotation(euler(Vec3(0.f, c.yaw, 0.f)));
        const MarkerPlacement p = place_marker(*camera, c.target, kPad);
        EXPECT_EQ(p.on_screen, c.on_screen);
        if (c.at.x >= 0.f) {
            EXPECT_NEAR(p.position.x, c.at.x, 0.5f);
        }
        if (c.at.y >= 0.f) {
            EXPECT_NEAR(p.position.y, c.at.y, 0.5f);
        }
        // The direction serves the edge arrow, so rows over the target end here.
        if (c.on_screen) continue;
        for (int axis = 0; axis < 2; ++axis) {
            if (c.direction[axis] == 0.f) {
                EXPECT_NEAR(p.direction[axis], 0.f, 1e-4f) << "axis " << axis;
            } else {
                // The product is positive only when both have the same sign. The size of each part
                // is left open, as it depends on the target's angle.
                EXPECT_GT(p.direction[axis] * c.direction[axis], 0.f) << "axis " << axis;
            }
        }
        // Off screen it sits on the padded edge, never inside it.
        const bool on_x_edge = std::abs(p.position.x - kPad) < 0.5f || std::abs(p.position.x - (kW - kPad)) < 0.5f;
        const bool on_y_edge = std::abs(p.position.y - kPad) < 0.5f || std::abs(p.position.y - (kH - kPad)) < 0.5f;
        EXPECT_TRUE(on_x_edge || on_y_edge) << p.position.x << ", " << p.position.y;
    }
}

// The straight down case is a half turn, where the shortest rotation from up has no unique axis,
// so it is the one most likely to break a general formula.
TEST(MarkerArrow, TheArrowDrawnUpwardsIsTurnedAlongItsDirection) {
    for (Vec2 d : {Vec2(0.f, 1.f), Vec2(1.f, 0.f), Vec2(0.f, -1.f), glm::normalize(Vec2(-1.f, 1.f))}) {
        const Vec3 turned = arrow_rotation(d) * Vec3(0.f, 1.f, 0.f);
        EXPECT_NEAR(turned.x, d.x, 1e-5f);
        EXPECT_NEAR(turned.y, d.y, 1e-5f);
        EXPECT_NEAR(turned.z, 0.f, 1e-5f);
    }
}

// A camera with a viewer, and a marked target with its colour and read-out.
class TargetMarkerTest : public MarkerPlacementTest {
protected:
    MarkerViewer* viewer = nullptr;
    GameObject* target = nullptr;
    TargetMarker* marker = nullptr;
    MarkerDistance* readout = nullptr;
    MarkerColor* colour = nullptr;

    // The base SetUp comes first because the viewer is added to the camera it creates. The closing
    // frame lets the components make their icon and label, which the tests read straight away.
    void SetUp() override {
        MarkerPlacementTest::SetUp();
        viewer = camera->game_object().add_component<MarkerViewer>();
        viewer->edgePadding = kPad;
        target = &engine.create_object("Target");
        // Straight ahead, so the icon belongs in the middle of the screen, and at 20.9 so that
        // truncating to 20 can be told from rounding to 21.
        target->transform().set_position(Vec3(0.f, 0.f, 20.9f));
        marker = target->add_component<TargetMarker>();
        readout = target->add_component<MarkerDistance>();
        colour = target->add_component<MarkerColor>();
        colour->color = Color(0.f, 1.f, 0.f, 1.f);
        frames(1);
    }
    // Pixel position of the icon on the screen, without its depth. Needs a frame to have run after
    // the marker was added, since there is no icon before that.
    Vec2 icon_at() const { return Vec2(marker->icon()->transform().position()); }
};

TEST_F(TargetMarkerTest, TheIconSitsOverTheTargetOnTheMarkerLayerWithItsDistanceAndColour) {
    GameObject* layer = engine.find("Indicator_Canvas");
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(marker->icon(), nullptr);
    EXPECT_EQ(marker->icon()->transform().parent(), &layer->transform());
    EXPECT_TRUE(marker->icon_shown());
    EXPECT_NEAR(icon_at().x, kW / 2, 0.5f);
    EXPECT_NEAR(icon_at().y, kH / 2, 0.5f);
    EXPECT_EQ(marker->icon_image()->sprite->name, TargetMarker::kDefaultIcon);
    ASSERT_NE(readout->label(), nullptr);
    EXPECT_EQ(readout->label()->text(), "20m");  // 20.9 m, truncated
    EXPECT_EQ(marker->icon_image()->color, Color(0.f, 1.f, 0.f, 1.f));
    EXPECT_EQ(readout->label()->color, Color(0.f, 1.f, 0.f, 1.f));

    // The colour is not left behind on the icon: with the component off, the next frame puts it
    // back to white.
    colour->set_enabled(false);
    frames(1);
    EXPECT_EQ(marker->icon_image()->color, Color(1.f));
}

TEST_F(TargetMarkerTest, BehindTheCameraTheArrowTakesTheIconsPlaceOnTheTargetsSide) {
    // The offsets 3 and 4 make the distance exactly 5, hence the "5m" below, and with no height
    // difference the arrow must point straight left.
    target->transform().set_position(Vec3(-3.f, 0.f, -4.f));
    frames(1);
    EXPECT_FALSE(marker->on_screen());
    EXPECT_EQ(marker->icon_image()->sprite->name, TargetMarker::kDefaultArrow);
    EXPECT_NEAR(icon_at().x, kPad, 0.5f);
    // The arrow sprite is drawn upwards, so the turned up vector is the way it points on screen.
    const Vec3 points = marker->icon_image()->transform().rotation() * Vec3(0.f, 1.f, 0.f);
    EXPECT_LT(points.x, -0.9f);  // the arrow points left
    EXPECT_EQ(readout->label()->text(), "5m");
    // The read-out does not turn with the arrow.
    EXPECT_NEAR((readout->label()->transform().rotation() * Vec3(0.f, 1.f, 0.f)).y, 1.f, 1e-5f);

    marker->showOffScreen = false;
    frames(1);
    EXPECT_FALSE(marker->icon_shown());
}

// The scale is fullScaleDistance divided by the distance, held between the minimum and 1. At 16
// that is 10 / 16 = 0.625; at 40 it would be 0.25 and is raised to 0.5, and at 5 it would be 2 and
// stays at 1.
TEST_F(TargetMarkerTest, FarMarkersShrinkToTheViewersMinimumScale) {
    viewer->fullScaleDistance = 10.f;
    viewer->minimumMarkerScale = 0.5f;
    struct Case {
        float z, scale;
    } cases[] = {{5.f, 1.f}, {10.f, 1.f}, {16.f, 0.625f}, {40.f, 0.5f}, {1000.f, 0.5f}};
    for (const Case& c : cases) {
        target->transform().set_position(Vec3(0.f, 0.f, c.z));
        frames(1);
        EXPECT_NEAR(marker->scale(), c.scale, 1e-5f) << c.z;
        EXPECT_NEAR(marker->icon()->transform().local_scale().x, c.scale, 1e-5f) << c.z;
    }
    // A minimum of 1 turns the shrinking off: the target is still at 1000 from the last case, and
    // its marker is back at full size.
    viewer->minimumMarkerScale = 1.f;
    frames(1);
    EXPECT_EQ(marker->scale(), 1.f);
}

TEST_F(TargetMarkerTest, ADisabledMarkerOrReadOutHidesItsPartAndComesBackWhenEnabled) {
    readout->set_enabled(false);
    frames(1);
    EXPECT_FALSE(readout->label()->game_object().active_self());
    EXPECT_TRUE(marker->icon_shown());
    marker->set_enabled(false);
    // Switched on in the same frame in which the marker goes off, to show that an enabled read-out
    // does not stay visible without its marker.
    readout->set_enabled(true);
    frames(1);
    EXPECT_FALSE(marker->icon_shown());
    // Asked through the hierarchy, because the label can be hidden by a parent while its own
    // active flag is set.
    EXPECT_FALSE(readout->label()->game_object().active_in_hierarchy());
    marker->set_enabled(true);
    frames(1);
    EXPECT_TRUE(marker->icon_shown());
    EXPECT_TRUE(readout->label()->game_object().active_in_hierarchy());
}

TEST_F(TargetMarkerTest, TheIconGoesWithItsTargetAndDistancesCountFromTheViewersOrigin) {
    GameObject& player = engine.create_object("Player");
    player.transform().set_position(Vec3(0.f, 0.f, 8.f));
    // Distances now count from the player at z = 8 instead of the camera: 20.9 - 8 = 12.9,
    // truncated to 12.
    viewer->distanceFrom = &player.transform();
    frames(1);
    EXPECT_EQ(readout->metres(), 12);
    // Taken before the destruction, because `marker` belongs to the target and can no longer be
    // asked for its icon afterwards. The reference turns false when the icon object is gone.
    Ref<GameObject> icon = &marker->icon()->game_object();
    engine.destroy(target);
    frames(1);
    EXPECT_FALSE(icon);
}

// The target circles the camera at a radius of 30, turning 0.05 radians a frame. A full turn takes
// about 126 frames, so each run of 130 passes through the on-screen view and all the way round
// behind.
TEST_F(TargetMarkerTest, SteadyFramesAllocateNothingWhileTheMarkerMovesOnAndOffScreen) {
    const auto frame = [&](int f) {
        const float a = static_cast<float>(f) * 0.05f;
        target->transform().set_position(Vec3(30.f * std::sin(a), 0.f, 30.f * std::cos(a)));  // round the camera
        frames(1);
    };
    // The first lap is not counted: it lets whatever is created on first use, such as the arrow's
    // sprite or text storage, come into being.
    for (int f = 0; f < 130; ++f) frame(f);
    const std::uint64_t before = allocation_count();
    for (int f = 130; f < 260; ++f) frame(f);
    EXPECT_EQ(allocation_count(), before);
}

// Uses an engine of its own, so the scene holds only what is built here and no MarkerViewer. The
// marker then has to find the camera by its tag and works at scale 1.
TEST(MarkerWithoutViewer, AMarkerUsesTheMainCameraAndTheLayerOfTheScene) {
    Engine engine;
    GameObject* existing = nullptr;
    TargetMarker* marker = nullptr;
    engine.set_build_list({SceneDefinition{"Bare", [&](Scene&, Engine& e) {
                                               GameObject& cam = e.create_object("Cam");
                                               cam.set_tag("MainCamera");
                                               cam.add_component<Camera>();
                                               // Has the layer's name but no Canvas yet. The marker
                                               // must adopt this object and give it the component
                                               // instead of creating a second layer.
                                               existing = &e.create_object("Indicator_Canvas");
                                               GameObject& t = e.create_object("Target");
                                               t.transform().set_position(Vec3(0.f, 0.f, 5.f));
                                               marker = t.add_component<TargetMarker>();
                                           }}});
    engine.load_scene_now(0);
    // One step is enough for the marker to find the camera and layer and to create its icon.
    engine.step(1.0 / 60.0);
    ASSERT_NE(marker->icon(), nullptr);
    EXPECT_EQ(marker->icon()->transform().parent(), &existing->transform());
    EXPECT_NE(existing->get_component<Canvas>(), nullptr);
    EXPECT_TRUE(marker->on_screen());
    EXPECT_EQ(marker->scale(), 1.f);
}

}  // namespace
