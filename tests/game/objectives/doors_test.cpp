// Doors and camera fly-overs: the legs of each movement in game time, the gaze opening acting
// once, the scripted opening and closing, and a fly-over taking the view, the controls, the
// crosshair and the markers and giving all of them back.
#include <gtest/gtest.h>

#include "engine/audio/builtin_clips.h"
#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_group.h"
#include "game/enemies/indicator_setting.h"
#include "game/gameplay/game_play_manager.h"
#include "game/objectives/cam_transition.h"
#include "game/objectives/door_manager.h"
#include "game/progress/global_reference_manager.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// Runs door movements and camera flights frame by frame and checks positions, flags and overlays
// at chosen moments. Both kinds of movement go from a start through a middle to an end value, in
// two legs of equal time. A door moves when one of its open or close methods is called; a flight
// starts when its object is activated, or through Open(). Activation also takes the player's view,
// controls, crosshair and markers, and these must come back whether the flight ends or is cut
// short.
const Vec3 kClosed(0.f, 0.f, 0.f), kMid(0.f, 1.f, 0.f), kOpen(0.f, 3.f, 0.f);

// Holds one door with its sound source and counts how often the door's Action event fires.
class DoorTest : public vt::test::EngineTest {
protected:
    DoorManager* door = nullptr;
    int actions = 0;

    void SetUp() override {
        load([&](Scene&, Engine& e) {
            auto* shared = e.create_object("Refs").add_component<GlobalRefrenceManager>();
            shared->DoorOpenClose.name = "click";
            GameObject& o = e.create_object("Door");
            o.transform().set_position(Vec3(5.f));  // placed at its start when enabled
            // With automatic play off, a sound heard in a test can only have been started by the
            // door.
            o.add_component<SoundSource>()->play_on_awake = false;
            door = o.add_component<DoorManager>();
            door->StartValue = kClosed;
            // The middle lies at a third of the height, not halfway. A door going straight from
            // start to end at an even pace would stand at 1.5 after one second, not at 1.
            door->MidValue = kMid;
            door->EndValue = kOpen;
            door->Action.add_listener([this] { ++actions; });
        });
    }
    Vec3 at() const { return door->transform().position(); }
    // Converts seconds to frames at 60 a second. Adding 0.5 rounds to the nearest frame, so 0.55 s
    // gives 33 frames even if the product comes out slightly below 33.
    void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
};

TEST_F(DoorTest, EnablingPutsTheDoorOnTheGazeLayerAtItsStart) {
    EXPECT_EQ(door->game_object().layer(), 24);
    EXPECT_EQ(at(), kClosed);
}

TEST_F(DoorTest, TheGazeOpensAClosedDoorOnceThroughTheMiddleInTwoSeconds) {
    door->OpenDoor();
    EXPECT_FALSE(door->IsClosed);  // changes at the start of the movement
    seconds(0.5f);
    EXPECT_GT(at().y, 0.f);
    EXPECT_LT(at().y, 1.f);
    seconds(0.55f);
    EXPECT_GT(at().y, 1.f);  // second leg under way
    // These 30 frames bring the total to 1.55 s, and the half second after them to 2.05 s, just
    // past the two legs. A call that restarted the movement would leave the door short of its end.
    for (int i = 0; i < 30; ++i) {
        door->OpenDoor();  // the gaze keeps resting on it: no new movement
        frames(1);
    }
    seconds(0.5f);
    EXPECT_EQ(at(), kOpen);
    door->OpenDoor();
    frames(30);
    EXPECT_EQ(at(), kOpen);
    // Opening by gaze does not fire Action; OpenDoorManual() does, on each call.
    EXPECT_EQ(actions, 0);
}

TEST_F(DoorTest, CloseAndManualOpeningMoveThroughTheMiddleWhateverTheState) {
    door->CloseDoor();  // already closed: to the middle and back
    EXPECT_TRUE(door->IsClosed);
    EXPECT_TRUE(door->get_component<SoundSource>()->is_playing());
    // The comparison after exactly 60 frames is exact, so the first leg must land on the middle
    // value and not run past it.
    seconds(1.f);
    EXPECT_EQ(at(), kMid);
    seconds(1.f);
    EXPECT_EQ(at(), kClosed);

    door->OpenDoorManual();
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(door->IsClosed);  // the scripted opening leaves the flag alone
    seconds(2.1f);
    EXPECT_EQ(at(), kOpen);
    door->OpenDoorManual();  // open already: middle and back to the end, Action again
    EXPECT_EQ(actions, 2);
    seconds(1.f);
    EXPECT_EQ(at(), kMid);
    seconds(1.1f);
    EXPECT_EQ(at(), kOpen);

    door->CloseDoor();
    seconds(2.1f);
    EXPECT_EQ(at(), kClosed);
    door->OpenDoor();  // closed by the script: the gaze opens it again
    seconds(2.1f);
    EXPECT_EQ(at(), kOpen);
}

TEST_F(DoorTest, APausedGameHoldsTheDoorAndAMissingSoundIsALogLine) {
    door->get_component<SoundSource>()->set_enabled(false);
    engine.destroy(door->get_component<SoundSource>());
    frames(1);
    // Capturing starts after the source has been removed, so the line found comes from OpenDoor()
    // itself.
    LogCapture log;
    door->OpenDoor();
    EXPECT_TRUE(log.contains("door sound"));
    // The movement has already been started when time stops. After 180 frames without progress it
    // carries on by itself, with no second call to OpenDoor().
    engine.time().set_time_scale(0.f);
    seconds(3.f);
    EXPECT_EQ(at(), kClosed);
    engine.time().set_time_scale(1.f);
    seconds(2.1f);
    EXPECT_EQ(at(), kOpen);
}

// Builds the player, the controls, the crosshair and the marker canvas that a flight takes over,
// along with the flight camera, and counts completed flights.
class FlyOverTest : public vt::test::EngineTest {
protected:
    PlayerMover* mover = nullptr;
    Camera* player_cam = nullptr;
    UiGroup* controls = nullptr;
    UiGroup* crosshair = nullptr;
    GameObject* marker_canvas = nullptr;
    CamTransition* fly = nullptr;
    int completions = 0;

    void SetUp() override {
        load([&](Scene&, Engine& e) {
            GameObject& player = e.create_object("Player");
            mover = player.add_component<PlayerMover>();
            player_cam = e.create_object("Main Camera", &player.transform()).add_component<Camera>();
            mover->playerCameraComp = player_cam;
            GameObject& pad = e.create_object("Controls");
            controls = pad.add_component<UiGroup>();
            mover->controlGroup = controls;
            auto* manager = e.create_object("GamePlay").add_component<GamePlayManager>();
            GameObject& cross = e.create_object("CrossHair");
            crosshair = cross.add_component<UiGroup>();
            manager->CrossHair = cross.add_component<CanvasGroupManager>();
            marker_canvas = &e.create_object("Indicator_Canvas");
            e.create_object("Markers").add_component<IndicatorSetting>();
            GameObject& cam = e.create_object("FlyOver");
            cam.add_component<Camera>()->set_enabled(false);
            fly = cam.add_component<CamTransition>();
            // This is the time of one leg, so a whole flight takes two seconds, or 120 frames.
            fly->Time = 1.f;
            fly->StartValue = Vec3(0.f);
            fly->MidValue = Vec3(10.f, 0.f, 0.f);
            fly->EndValue = Vec3(10.f, 0.f, 10.f);
            fly->OnComplete.add_listener([this] { ++completions; });
            // The flight object is left inactive so that a test starts the flight itself by
            // activating it.
            cam.set_active(false);
        });
        frames(1);
    }
    // SetUp gives the canvas no UiGroup, so one has to be added by the components under test
    // before the first reading.
    float markers_alpha() const { return marker_canvas->get_component<UiGroup>()->alpha(); }
    // The view counts as returned only when the player's camera is on, the cinema state is off and
    // the controls are fully visible. A partial return fails.
    bool player_has_view() const { return player_cam->enabled() && !mover->cinema_on() && controls->alpha() == 1.f; }
};

TEST_F(FlyOverTest, AFlightTakesTheViewAndOverlaysAndGivesThemBackAtItsEnd) {
    EXPECT_EQ(markers_alpha(), 1.f);
    fly->game_object().set_active(true);
    // SetUp does not assign PlayerScript, so the flight finds the player on activation. No frame
    // runs before these checks: the takeover has to be complete when set_active() returns.
    EXPECT_EQ(fly->PlayerScript.get(), mover);
    EXPECT_FALSE(player_cam->enabled());
    EXPECT_TRUE(fly->get_component<Camera>()->enabled());
    EXPECT_EQ(controls->alpha(), 0.f);
    EXPECT_EQ(crosshair->alpha(), 0.f);
    EXPECT_EQ(markers_alpha(), 0.f);
    frames(60);
    EXPECT_EQ(fly->transform().position(), fly->MidValue);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(player_has_view());
    // Together with the first 60 this makes 121 frames, one more than the two legs need.
    // Completion is counted once for the flight, not once for each leg.
    frames(61);
    EXPECT_EQ(fly->transform().position(), fly->EndValue);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(player_has_view());
    EXPECT_EQ(crosshair->alpha(), 1.f);
    EXPECT_EQ(markers_alpha(), 1.f);
}

TEST_F(FlyOverTest, ReEnablingFliesAgainFromTheStart) {
    fly->game_object().set_active(true);
    frames(125);
    ASSERT_EQ(completions, 1);
    fly->game_object().set_active(false);
    // Deactivating puts the camera back at its start, so the next flight does not begin from the
    // old end position.
    EXPECT_EQ(fly->transform().position(), fly->StartValue);
    fly->game_object().set_active(true);
    frames(30);
    EXPECT_GT(fly->transform().position().x, 0.f);
    EXPECT_LT(fly->transform().position().x, 10.f);
    frames(95);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(player_has_view());
}

TEST_F(FlyOverTest, DisablingMidFlightHandsTheViewBackWithoutCompleting) {
    fly->game_object().set_active(true);
    // Seventy frames are ten into the second leg, so the camera is well away from its start when
    // the flight is cut off.
    frames(70);
    fly->game_object().set_active(false);
    EXPECT_TRUE(player_has_view());
    EXPECT_EQ(markers_alpha(), 1.f);
    EXPECT_EQ(crosshair->alpha(), 1.f);
    // Only 50 frames of the flight were left. Waiting 120 shows that the movement was stopped and
    // does not finish later in the background.
    frames(120);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(fly->transform().position(), fly->StartValue);
}

TEST_F(FlyOverTest, OpenAloneNeverTakesThePlayersViewAway) {
    fly->game_object().set_active(true);
    frames(125);
    ASSERT_TRUE(player_has_view());
    fly->Open();  // the bound flight: nothing switched first, so nothing to hand back
    frames(125);
    // The first completion came from activation and the second from Open(), which flies the whole
    // path and fires OnComplete as well.
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(player_has_view());
}

}  // namespace
