// The security camera with its alarm group: a sighting needs a clear line when the player enters
// the cone, leaving in time cancels the alarm, 3 s in view raises it, another object resets the
// lights, and a switched-off camera ignores the player for 20 s and then works again by itself.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "framework/player_agent.h"
#include "game/enemies/done_cctv_player_detection.h"
#include "game/enemies/light_blink.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

class SecurityCameraTest : public vt::test::EngineTest {
protected:
    DoneCCTVPlayerDetection* cctv = nullptr;
    GameObject *green = nullptr, *red_group = nullptr, *wall = nullptr, *crate = nullptr;
    Collider* body = nullptr;
    int alarms = 0;

    void SetUp() override {
        load([&](Scene&, Engine& e) {
            GameObject& player = e.create_object("Player");
            player.set_tag("Player");
            player.transform().set_position({0.f, 0.f, 8.f});
            body = player.add_component<CapsuleCollider>();
            player.add_component<PlayerAgent>();
            GameObject& cam = e.create_object("CCTV");
            cam.transform().set_position({0.f, 3.f, 0.f});
            auto* cone = cam.add_component<BoxCollider>();
            cone->set_trigger(true);
            cone->set_size({6.f, 6.f, 20.f});
            cctv = cam.add_component<DoneCCTVPlayerDetection>();
            cctv->player = &player;
            cctv->anim = cam.add_component<ClipPlayer>();
            green = &e.create_object("Green");
            red_group = &e.create_object("RedBlink");
            auto* blink = red_group->add_component<LightBlink>();
            blink->RedBlinkLight = red_group;
            blink->onDie.add_listener([this] { ++alarms; });
            red_group->set_active(false);
            cctv->GreenLight = green;
            cctv->RedBlinkLight = red_group;
            wall = &e.create_object("Wall");
            wall->transform().set_position({0.f, 1.5f, 4.f});
            wall->add_component<BoxCollider>()->set_size({4.f, 4.f, 0.3f});
            crate = &e.create_object("Crate");
            crate->add_component<BoxCollider>();
        });
        frames(1);
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
    bool green_on() const { return green->active_self() && !red_group->active_self(); }
    void enter() { cctv->on_trigger_enter(*body); }
    void leave() { cctv->on_trigger_exit(*body); }
};

TEST_F(SecurityCameraTest, ABlockedEntryStaysGreenAndIsNotTestedAgainInsideTheCone) {
    enter();
    EXPECT_TRUE(green_on());
    EXPECT_FALSE(cctv->PlayerDetected);
    wall->set_active(false);  // the player walks out from behind the wall, still in the cone
    seconds(4.f);
    EXPECT_TRUE(green_on());
    EXPECT_EQ(alarms, 0);
    leave();
    enter();  // a new entry with a clear line
    EXPECT_TRUE(cctv->PlayerDetected);
    EXPECT_FALSE(green->active_self());
    EXPECT_TRUE(red_group->active_self());
    EXPECT_FALSE(cctv->anim->enabled());  // the sweep freezes
}

TEST_F(SecurityCameraTest, LeavingOrAnotherObjectWithinThreeSecondsCancelsElseTheAlarmIsRaised) {
    wall->set_active(false);
    frames(1);
    enter();
    seconds(2.5f);
    leave();
    EXPECT_TRUE(green_on());
    EXPECT_TRUE(cctv->anim->enabled());
    seconds(2.f);
    EXPECT_EQ(alarms, 0);

    enter();
    seconds(2.5f);
    cctv->on_trigger_enter(*crate->get_component<Collider>());
    EXPECT_TRUE(green_on());
    seconds(2.f);
    EXPECT_EQ(alarms, 0);

    enter();
    seconds(2.9f);
    EXPECT_EQ(alarms, 0);
    seconds(0.15f);
    EXPECT_EQ(alarms, 1);
}

TEST_F(SecurityCameraTest, ASwitchedOffCameraIgnoresThePlayerForTwentySeconds) {
    wall->set_active(false);
    frames(1);
    enter();
    seconds(1.f);
    cctv->DeactivateCam();  // switched off mid-sighting: the countdown goes with it
    EXPECT_FALSE(cctv->IsCamWorking);
    EXPECT_FALSE(green->active_self());
    EXPECT_FALSE(red_group->active_self());
    EXPECT_FALSE(cctv->get_component<Collider>()->enabled());
    seconds(5.f);
    EXPECT_EQ(alarms, 0);
    enter();
    EXPECT_FALSE(cctv->PlayerDetected);
    seconds(14.9f);
    EXPECT_FALSE(cctv->IsCamWorking);
    seconds(0.2f);
    EXPECT_TRUE(cctv->IsCamWorking);
    EXPECT_TRUE(green->active_self());
    EXPECT_TRUE(cctv->get_component<Collider>()->enabled());
    enter();
    EXPECT_TRUE(cctv->PlayerDetected);
}

}  // namespace
