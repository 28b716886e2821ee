// Objective markers from the game side: an IndicatorController switching its marker's three parts
// and, after half a second, its object; the marker layer switched as a whole.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/ui_group.h"
#include "game/enemies/indicator_controller.h"
#include "game/enemies/indicator_setting.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// The waypoint carries the three marker parts and their controller, and the fixture gives them a
// camera and a marker layer to work with.
class ObjectiveMarkerTest : public vt::test::EngineTest {
protected:
    GameObject* target = nullptr;
    IndicatorController* controller = nullptr;
    IndicatorSetting* setting = nullptr;

    void SetUp() override {
        load([&](Scene&, Engine& e) {
            GameObject& cam = e.create_object("Main Camera");
            cam.set_tag("MainCamera");
            cam.add_component<Camera>();
            setting = e.create_object("Markers").add_component<IndicatorSetting>();
            target = &e.create_object("Waypoint");
            // The camera stays at the origin, so this distance of 12 is what the label later shows
            // as "12m".
            target->transform().set_position(Vec3(0.f, 0.f, 12.f));
            target->add_component<TargetMarker>();
            target->add_component<MarkerDistance>();
            target->add_component<MarkerColor>();
            // Added after the three parts. Nothing here fills its Target, Tracker and Color, so
            // the controller has to find them on its own object.
            controller = target->add_component<IndicatorController>();
        });
        frames(1);
    }
    // True when all three parts agree with the argument. With mixed parts both parts(true) and
    // parts(false) are false, so a half-done switch cannot pass either check.
    bool parts(bool on) const {
        return controller->Target->enabled() == on && controller->Tracker->enabled() == on &&
               controller->Color->enabled() == on;
    }
};

TEST_F(ObjectiveMarkerTest, OffSwitchesThePartsAtOnceAndTheObjectHalfASecondLater) {
    ASSERT_TRUE(controller->Target && controller->Tracker && controller->Color);
    EXPECT_TRUE(controller->Target->icon_shown());

    controller->IndicatorOff(false);
    EXPECT_TRUE(parts(false));
    EXPECT_FALSE(controller->Target->icon_shown());
    // 29 frames are 0.483 s and 31 are 0.517 s, so the object must go off between them, around the
    // half second.
    frames(29);
    EXPECT_TRUE(target->active_self());
    frames(2);
    EXPECT_FALSE(target->active_self());

    // The object is made active again before IndicatorOn, which is then checked for the parts
    // alone. The frame after it lets the icon and the distance text refresh.
    target->set_active(true);
    controller->IndicatorOn();
    EXPECT_TRUE(parts(true));
    frames(1);
    EXPECT_TRUE(controller->Target->icon_shown());
    EXPECT_EQ(controller->Tracker->label()->text(), "12m");

    controller->IndicatorOff(true);  // parts off, the object stays
    // 40 frames are 0.667 s, past the half second after which the other form of the call hides the
    // object.
    frames(40);
    EXPECT_TRUE(target->active_self());
    EXPECT_TRUE(parts(false));
}

TEST_F(ObjectiveMarkerTest, TheLayerSwitchHidesEveryMarkerWithoutTouchingThem) {
    GameObject* layer = engine.find("Indicator_Canvas");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(controller->Target->icon()->transform().parent(), &layer->transform());
    // The layer's alpha drops to 0 while icon_shown stays true, so icon_shown tells the marker's
    // own state and not whether it can be seen on screen.
    setting->DisableIndicators();
    EXPECT_EQ(layer->get_component<UiGroup>()->alpha(), 0.f);
    EXPECT_TRUE(controller->Target->icon_shown());
    setting->EnableIndicators();
    EXPECT_EQ(layer->get_component<UiGroup>()->alpha(), 1.f);
}

}  // namespace
