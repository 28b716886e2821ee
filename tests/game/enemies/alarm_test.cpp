// The alarm countdown: 3 s after the red group is shown the player counts as seen (steady red,
// blinking group hidden, onDie once); hiding the group first cancels it; a pause holds it.
#include <gtest/gtest.h>

#include "game/enemies/light_blink.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

class AlarmTest : public vt::test::EngineTest {
protected:
    LightBlink* blink = nullptr;
    GameObject *group = nullptr, *bulb = nullptr, *red = nullptr, *cam = nullptr;
    int seen = 0;

    void SetUp() override {
        load([&](Scene&, Engine& e) {
            cam = &e.create_object("Camera Body");
            GameObject& player = e.create_object("Player");
            player.transform().set_position({10.f, 0.f, 0.f});
            red = &e.create_object("Red");
            red->set_active(false);
            group = &e.create_object("RedBlink");
            bulb = &e.create_object("Bulb", &group->transform());
            blink = group->add_component<LightBlink>();
            blink->Cam = cam;
            blink->Player = &player.transform();
            blink->Target = bulb;
            blink->BlinkSpeed = 0.25f;
            blink->RedLight = red;
            blink->RedBlinkLight = group;
            blink->onDie.add_listener([this] { ++seen; });
            group->set_active(false);
        });
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
};

TEST_F(AlarmTest, TheCountdownRaisesOnDieAfterThreeSecondsAndTurnsTheCamera) {
    group->set_active(true);
    EXPECT_NEAR(cam->transform().forward().x, 1.f, 1e-4f);  // turned towards the player once
    seconds(0.3f);
    EXPECT_TRUE(bulb->active_self());
    seconds(0.25f);
    EXPECT_FALSE(bulb->active_self());  // period of 2 x BlinkSpeed
    engine.time().set_time_scale(0.f);
    seconds(5.f);
    EXPECT_EQ(seen, 0);
    engine.time().set_time_scale(1.f);
    seconds(2.4f);
    EXPECT_EQ(seen, 0);
    seconds(0.1f);
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(red->active_self());
    EXPECT_FALSE(group->active_self());
    seconds(5.f);
    EXPECT_EQ(seen, 1);
}

TEST_F(AlarmTest, HidingTheGroupInTimeCancelsAndShowingItAgainCountsFromZero) {
    group->set_active(true);
    seconds(2.9f);
    group->set_active(false);  // the player left the cone
    seconds(1.f);
    EXPECT_EQ(seen, 0);
    EXPECT_FALSE(red->active_self());
    group->set_active(true);
    seconds(2.9f);
    EXPECT_EQ(seen, 0);
    seconds(0.15f);
    EXPECT_EQ(seen, 1);
}

}  // namespace
