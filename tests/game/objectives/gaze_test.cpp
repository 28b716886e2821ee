// The player's gaze: a tagged object shows its action object while looked at and hides it within
// 0.8 s of the gaze leaving; a door on the ray opens once, with no button; beyond Range nothing.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "framework/player_agent.h"
#include "game/enemies/detector.h"
#include "game/enemies/detector_tag.h"
#include "game/objectives/door_manager.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// The player with its main camera at eye height (handed out in `eye_out`) and the gaze, reaching
// 10 units.
Detector* player_with_gaze(Engine& e, Transform** eye_out = nullptr) {
    GameObject& player = e.create_object("Player");
    player.add_component<PlayerAgent>();
    GameObject& eye = e.create_object("Main Camera", &player.transform());
    eye.set_tag("MainCamera");
    eye.transform().set_local_position({0.f, 1.6f, 0.f});
    eye.add_component<Camera>();
    if (eye_out) *eye_out = &eye.transform();
    auto* gaze = player.add_component<Detector>();
    gaze->Range = 10.f;
    return gaze;
}

// A tagged box 5 units ahead of the player's eye, with its action object.
DetectorTag* tagged_box(Engine& e, const char* name) {
    GameObject& box = e.create_object(name);
    box.transform().set_position({0.f, 1.6f, 5.f});
    box.add_component<BoxCollider>();
    auto* tag = box.add_component<DetectorTag>();
    tag->ActionObject = &e.create_object("Use Button");
    return tag;
}

class GazeTest : public vt::test::EngineTest {
protected:
    Detector* gaze = nullptr;
    Transform* cam = nullptr;
    DetectorTag* crate = nullptr;
    GameObject* button = nullptr;
    DoorManager* door = nullptr;

    void SetUp() override {
        load([&](Scene&, Engine& e) {
            gaze = player_with_gaze(e, &cam);
            crate = tagged_box(e, "Crate");
            button = crate->ActionObject.get();

            GameObject& slab = e.create_object("Door");
            slab.add_component<BoxCollider>()->set_size({2.f, 3.f, 0.2f});
            door = slab.add_component<DoorManager>();
            door->StartValue = Vec3(6.f, 1.6f, 0.f);
            door->MidValue = Vec3(6.f, 3.f, 0.f);
            door->EndValue = Vec3(6.f, 5.f, 0.f);
        });
        frames(2);
    }
    void face(float yaw) { cam->set_rotation(glm::angleAxis(glm::radians(yaw), Vec3(0.f, 1.f, 0.f))); }
};

TEST_F(GazeTest, LookingAtATaggedObjectShowsItsActionUntilShortlyAfterTheGazeLeaves) {
    face(180.f);  // away from everything (the set-up frames looked at the crate)
    frames(50);
    EXPECT_FALSE(button->active_self());
    face(0.f);
    frames(1);
    EXPECT_EQ(crate->game_object().layer(), 24);
    EXPECT_TRUE(crate->IsVisible);
    EXPECT_TRUE(button->active_self());
    EXPECT_EQ(gaze->CurrentHitObject, "Crate");
    frames(120);  // the flag is cleared and set again while the gaze stays
    EXPECT_TRUE(button->active_self());
    face(180.f);
    frames(50);  // at most 0.8 s
    EXPECT_FALSE(button->active_self());
    EXPECT_FALSE(crate->IsVisible);
}

// Whichever of the tag and the gaze takes its after-frame step first, the action object does not
// blink while the gaze rests on the tag.
TEST_F(GazeTest, TheActionStaysUpOnEveryFrameWhileTheGazeRests) {
    for (const bool tag_first : {true, false}) {
        SCOPED_TRACE(tag_first ? "tag made before the player" : "tag made after the player");
        DetectorTag* sign = nullptr;
        load([&](Scene&, Engine& e) {
            if (tag_first) sign = tagged_box(e, "Sign");
            player_with_gaze(e);
            if (!tag_first) sign = tagged_box(e, "Sign");
        });
        GameObject* action = sign->ActionObject.get();
        frames(1);
        int hidden = 0;
        for (int i = 0; i < 180; ++i) {
            frames(1);
            if (!action->active_self()) ++hidden;
        }
        EXPECT_EQ(hidden, 0) << "frames without the action object over 3 s";
        EXPECT_TRUE(sign->IsVisible);
    }
}

TEST_F(GazeTest, ADoorOnTheRayOpensOnceAndAnObjectBeyondRangeIsNotSeen) {
    face(90.f);  // towards the door at x = 6
    frames(1);
    EXPECT_FALSE(door->IsClosed);
    frames(130);
    EXPECT_EQ(door->transform().position(), door->EndValue);

    door->CloseDoor();
    gaze->Range = 3.f;  // the ray now stops short of the door (it starts about 1 m out)
    frames(130);
    EXPECT_TRUE(door->IsClosed);
    EXPECT_EQ(door->transform().position(), door->StartValue);
}

}  // namespace
