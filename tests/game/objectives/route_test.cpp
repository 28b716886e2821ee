// Checkpoint routes and the overhead map: the route's order and lighting, its distance read-out
// and truncating arrival rule, actions after their waits, completion raised once, the data faults
// of a route, the designer tools and the editor menus, and the map camera's drag and zoom.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "alloc_counter.h"

#include "engine/audio/builtin_clips.h"
#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "engine/core/type_registry.h"
#include "engine/reflect/context_menu.h"
#include "game/objectives/door_manager.h"
#include "game/objectives/map_control.h"
#include "game/objectives/map_manager.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// Walks a player object past checkpoints on the Z axis and drives an overhead map camera with
// scripted touches and wheel turns, checking the results frame by frame. RouteTest loads a new
// scene for each call of build, moves the player with walk_to, and reads the route back through
// target activity, particle colours, the read-out and two recorders fed by the route's events. The
// menu tests look component types up in the registry and run entries by operation name.
// MapControlTest keeps one camera scene, queues input and then runs a frame for it to take effect.
const Color kNext(0.f, 0.f, 1.f, 1.f), kCurrent(1.f, 0.f, 0.f, 1.f);

class RouteTest : public vt::test::EngineTest {
protected:
    MapManager* route = nullptr;
    Transform* player = nullptr;
    Text* readout = nullptr;
    SoundSource* voice = nullptr;
    std::vector<GameObject*> targets;
    // The recorders belong to the fixture, not to the scene: build clears neither actions nor
    // completions, so a test that builds more than once sees running totals.
    std::vector<int> actions;  // checkpoint index of every action run
    int completions = 0;

    // Checkpoints along +Z at the given distances, each with its radius and wait.
    struct Point {
        float z;
        int radius, wait;
    };
    // Loads a fresh scene and runs one frame, so the route has lit its targets and written its
    // read-out on return. The pointers above are reassigned here, as those from the previous scene
    // no longer hold. The player starts at the origin, so a checkpoint's z is also its first
    // distance.
    void build(std::vector<Point> points, int start = 0) {
        load([&](Scene&, Engine& e) {
            player = &e.create_object("Player").transform();
            readout = e.create_object("Distance").add_component<Text>();
            GameObject& manager = e.create_object("Route");
            voice = manager.add_component<SoundSource>();
            voice->play_on_awake = false;
            targets.clear();
            std::vector<CheckpointData> data;
            for (std::size_t i = 0; i < points.size(); ++i) {
                // Children of the route object, all with the same name and inactive: UpdateTargets
                // collects them from there, UpdateNames has something to rename, and a lit target
                // must have been switched on by the route.
                GameObject& t = e.create_object("Target", &manager.transform());
                t.transform().set_position(Vec3(0.f, 0.f, points[i].z));
                t.add_component<ParticleSystem>();
                t.set_active(false);
                targets.push_back(&t);
                CheckpointData c;
                c.Target = &t.transform();
                c.CompletionDistance = points[i].radius;
                c.WaitTime = points[i].wait;
                c.Clip = audio::builtin_clip("alarm");
                data.push_back(std::move(c));
            }
            route = manager.add_component<MapManager>();
            route->_player = player;
            route->_DistanceShow = readout;
            route->audioSource = voice;
            route->CheckPoints = std::move(data);
            for (std::size_t i = 0; i < route->CheckPoints.size(); ++i)
                route->CheckPoints[i].Action.add_listener([this, i] { actions.push_back(static_cast<int>(i)); });
            route->CurrentPath = start;
            route->NormalColor = kNext;
            route->HighlightedColor = kCurrent;
            route->OnComplete.add_listener([this] { ++completions; });
        });
        frames(1);
    }
    void walk_to(float z) {
        player->set_position(Vec3(0.f, 0.f, z));
        frames(1);
    }
    // Frames at 60 per second, rounded to the nearest: 1.9 s gives 114 and 1.05 s gives 63.
    void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
    Color colour(int i) const { return targets[static_cast<std::size_t>(i)]->get_component<ParticleSystem>()->start_color; }
    bool lit(int i) const { return targets[static_cast<std::size_t>(i)]->active_self(); }
};

TEST_F(RouteTest, TheCurrentAndNextTargetsAreLitAndTheReadOutGivesWholeMetres) {
    build({{37.8f, 5, 0}, {60.f, 5, 0}, {80.f, 5, 0}});
    EXPECT_EQ(route->TotalPaths, 3);
    EXPECT_TRUE(lit(0));
    EXPECT_TRUE(lit(1));
    EXPECT_FALSE(lit(2));
    EXPECT_EQ(colour(0), kCurrent);
    EXPECT_EQ(colour(1), kNext);
    EXPECT_EQ(route->DistanceLeft, 37);
    EXPECT_EQ(readout->text(), "37m");
}

TEST_F(RouteTest, ArrivalComparesTheTruncatedDistanceWithTheRadius) {
    // The distance is cut to a whole number and must then be less than the radius of 5: 4.99
    // becomes 4 and arrives, while 5.0 and 5.5 both become 5 and do not. The wait of 1 s keeps
    // PerformAction pending, so is_invoking can still see it after the frame.
    struct Case {
        float gap;
        bool reached;
    } cases[] = {{5.0f, false}, {4.99f, true}, {4.0f, true}, {5.5f, false}, {0.f, true}};
    for (const Case& c : cases) {
        build({{10.f, 5, 1}, {50.f, 5, 0}});
        walk_to(10.f - c.gap);
        EXPECT_EQ(!lit(0), c.reached) << c.gap;
        EXPECT_EQ(route->is_invoking("PerformAction"), c.reached) << c.gap;
    }
}

TEST_F(RouteTest, StandingInsideLongerThanTheWaitRunsTheClipAndActionOnceAndAdvancesByOne) {
    build({{10.f, 3, 2}, {30.f, 3, 0}, {60.f, 3, 0}});
    walk_to(9.f);
    EXPECT_FALSE(lit(0));
    EXPECT_TRUE(voice->is_playing());
    // 114 of the 120 frames of the wait, so nothing has run yet. The next 120 frames pass the mark
    // while the player still stands 1 unit from the target, which must not run the action twice.
    seconds(1.9f);
    EXPECT_TRUE(actions.empty());
    seconds(2.f);  // still standing in the first radius well past its wait
    EXPECT_EQ(actions, std::vector<int>{0});
    EXPECT_EQ(route->CurrentPath, 1);
    EXPECT_EQ(colour(1), kCurrent);
    EXPECT_TRUE(lit(2));
    EXPECT_EQ(colour(2), kNext);
    EXPECT_EQ(readout->text(), "21m");
}

TEST_F(RouteTest, TheLastCheckpointCompletesOnceAndEmptiesTheReadOut) {
    build({{10.f, 3, 0}, {20.f, 3, 0}});
    walk_to(10.f);
    frames(2);
    EXPECT_EQ(route->CurrentPath, 1);
    walk_to(20.f);
    EXPECT_TRUE(route->Done);
    EXPECT_FALSE(lit(1));
    EXPECT_EQ(readout->text(), "0m");  // written before the arrival test of the same frame
    frames(1);
    EXPECT_EQ(readout->text(), "");
    EXPECT_EQ(completions, 1);
    // Completion is latched: neither a second arrival nor a direct call raises it again or fills
    // the read-out.
    walk_to(40.f);  // out and back in
    walk_to(20.f);
    route->ReachedAtLocation();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(readout->text(), "");
    EXPECT_EQ(actions, std::vector<int>{0});  // the last checkpoint has no action of its own
}

TEST_F(RouteTest, TheReadOutFramesAllocateNothing) {
    build({{500.f, 3, 0}, {600.f, 3, 0}});
    frames(2);
    const std::uint64_t before = allocation_count();
    for (int f = 0; f < 120; ++f) walk_to(static_cast<float>(f) * 0.37f);  // a new number most frames
    EXPECT_EQ(allocation_count(), before);
    // The last step puts the player at 119 * 0.37 = 44.03, which leaves 455.97 and reads as 455.
    EXPECT_EQ(readout->text(), "455m");
}

TEST_F(RouteTest, ANextCheckpointInsideTheRadiusIsReachedWithoutMoving) {
    build({{10.f, 5, 1}, {12.f, 5, 1}, {50.f, 5, 0}});
    walk_to(10.f);
    // 63 frames: 60 for the wait and 3 spare for the action, the advance and the next distance
    // test. Checkpoint 1 is 2 units from the player, inside its radius of 5, so it is reached at
    // once and its own wait starts.
    seconds(1.05f);
    EXPECT_EQ(route->CurrentPath, 1);
    EXPECT_FALSE(lit(1));  // reached at the first distance test after the action
    seconds(1.05f);
    EXPECT_EQ(actions, (std::vector<int>{0, 1}));
    EXPECT_EQ(route->CurrentPath, 2);
}

TEST_F(RouteTest, RoutesThatBreakTheStartRuleStayWholeAndSayWhy) {
    {
        LogCapture log;
        // The capture has to exist before build, since the report can come as soon as the route
        // starts. Index 5 with two checkpoints is reported but not corrected; arrivals and direct
        // calls then do nothing.
        build({{10.f, 3, 0}, {20.f, 3, 0}}, 5);
        walk_to(10.f);
        EXPECT_TRUE(log.contains("starts at 5"));
        EXPECT_EQ(route->CurrentPath, 5);
        route->PerformAction();  // bound by name in a scene: nothing to move on to
        route->ReachedAtLocation();
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(actions.empty());
    }
    build({{10.f, 3, 0}});  // one checkpoint: the last from the start
    EXPECT_TRUE(lit(0));
    walk_to(9.f);
    EXPECT_EQ(completions, 1);
    LogCapture log;
    build({{10.f, 3, 0}, {20.f, 3, 0}}, 1);
    // Starting on the last checkpoint is accepted, but it has no successor, so PerformAction
    // reports that and leaves the index alone.
    route->PerformAction();
    EXPECT_TRUE(log.contains("no checkpoint to move on to"));
    EXPECT_EQ(route->CurrentPath, 1);
}

TEST_F(RouteTest, TheDesignerToolsFillTheRouteFromTheChildrenAndTheBatchFields) {
    build({{10.f, 3, 0}, {20.f, 3, 0}});
    // Cleared first, so that the matching targets below must come from UpdateTargets; children are
    // taken in order, child i for checkpoint i.
    for (CheckpointData& c : route->CheckPoints) c.Target = nullptr;
    route->UpdateTargets();
    route->UpdateNames();
    route->BatchObjectiveText = "Reach the gate";
    route->BatchCompletionDistance = 7;
    route->BatchClip = audio::builtin_clip("door");
    route->ObjectiveBatch();
    route->ObjectiveCompletion();
    route->ObjectiveClip();
    for (std::size_t i = 0; i < 2; ++i) {
        const CheckpointData& c = route->CheckPoints[i];
        EXPECT_EQ(c.Target.get(), &targets[i]->transform());
        EXPECT_EQ(c.Name, "CheckPoint " + std::to_string(i));
        EXPECT_EQ(targets[i]->name(), std::to_string(i));
        EXPECT_EQ(c.ObjectiveText, "Reach the gate");
        EXPECT_EQ(c.CompletionDistance, 7);
        EXPECT_EQ(c.Clip, route->BatchClip);
    }
}

// Each component's context menu, as the inspector offers it: the labels in order, each calling an
// operation of the component that takes nothing.
TEST(EditorMenus, EveryComponentWithDesignerToolsOffersThemInItsContextMenu) {
    struct Case {
        const char* type;
        std::vector<std::pair<std::string_view, std::string_view>> entries;
    };
    const std::vector<std::pair<std::string_view, std::string_view>> transition = {
        {"MoveToEnd", "MoveToEnd"},   {"MoveToStart", "MoveToStart"}, {"FetchStart", "FetchStart"},
        {"FetchEnd", "FetchEnd"},     {"Init", "InitState"},          {"EndState", "EndState"}};
    const Case cases[] = {
        {"MapManager",
         {{"Fetch Targets", "UpdateTargets"},
          {"Set Name", "UpdateNames"},
          {"Batch Objective", "ObjectiveBatch"},
          {"Batch Completion", "ObjectiveCompletion"},
          {"Batch Clip", "ObjectiveClip"}}},
        {"TutorialManager", {{"Step++", "PanelIncrement"}}},
        {"NewTutorialUpdate", {{"Step++", "PanelIncrement"}}},
        {"DoneCCTVPlayerDetection", {{"Enable Camera", "StartCam"}, {"Disable Camera", "DeactivateCam"}}},
        {"DoorManager",
         {{"Open Door", "OpenDoor"},
          {"Close Door", "CloseDoor"},
          {"Init State", "InitStart"},
          {"Fetch Start", "FetchStartValue"},
          {"Fetch Mid", "FetchMidValue"},
          {"Fetch End", "FetchEndValue"}}},
        {"CamTransition",
         {{"Open", "Open"},
          {"Init State", "InitStart"},
          {"Fetch Start", "FetchStartValue"},
          {"Fetch Mid", "FetchMidValue"},
          {"Fetch End", "FetchEndValue"}}},
        {"UpdatePath", {{"Calculate", "CalculateDistances"}}},
        {"ManualPathSetter", {{"SetPath", "DebugSetNewPath"}}},
        {"MovePlayerTo", {{"LookAt", "MoveToTransformWithLookEditor"}}},
        {"Tank_Destroyer", {{"Destroy", "DestroyObject"}}},
        {"UI_Transition_Motion", transition},
        {"UI_Transition_Scale", transition},
        {"UI_Transition_MotionTransform", {{"Init", "InitState"}, {"EndState", "EndState"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* info = TypeRegistry::instance().find(std::string_view(c.type));
        ASSERT_NE(info, nullptr);
        const std::span<const ContextMenuEntry> menu = context_menu_of(*info);
        // A wrong count is reported but does not stop the test; the loop then stays within the
        // shorter list, so neither side is read past its end.
        EXPECT_EQ(menu.size(), c.entries.size());
        for (std::size_t i = 0; i < std::min(menu.size(), c.entries.size()); ++i) {
            EXPECT_EQ(menu[i].label, c.entries[i].first);
            EXPECT_EQ(menu[i].operation, c.entries[i].second);
            const Operation* op = info->find_operation(menu[i].operation);
            ASSERT_NE(op, nullptr) << menu[i].label;
            EXPECT_EQ(op->arity, 0) << menu[i].label;
        }
    }
}

TEST(EditorMenus, AnEntryCallsItsOperationOnTheComponentAndABadOneSaysSo) {
    Engine engine;
    engine.set_build_list({SceneDefinition{"Menus", [](Scene&, Engine& e) {
                                               GameObject& o = e.create_object("Gate");
                                               o.transform().set_position({4.f, 0.f, 2.f});
                                               o.add_component<DoorManager>();
                                           }}});
    engine.load_scene_now(0);
    auto* door = engine.find_object_of_type<DoorManager>();
    ASSERT_NE(door, nullptr);
    // Moved after loading, so StartValue matches only if the entry reads the position now. Entry 3
    // is Fetch Start as long as the order in DoorManager's row above holds.
    door->transform().set_position({1.f, 2.f, 3.f});
    EXPECT_TRUE(run_context_menu_entry(*door, DoorManager::kContextMenu[3]));  // "Fetch Start"
    EXPECT_EQ(door->StartValue, Vec3(1.f, 2.f, 3.f));
    LogCapture log;
    // An unknown operation name is not fatal: the call returns false and logs the name once.
    EXPECT_FALSE(run_context_menu_entry(*door, ContextMenuEntry{"Jam", "NoSuchOperation"}));
    EXPECT_EQ(log.count("NoSuchOperation"), 1);
}

class MapControlTest : public vt::test::EngineTest {
protected:
    ScriptedInput* in = nullptr;
    MapControl* map = nullptr;
    Camera* camera = nullptr;
    void SetUp() override {
        load([&](Scene&, Engine& e) {
            GameObject& o = e.create_object("Map Camera");
            o.transform().set_rotation(euler(Vec3(90.f, 0.f, 0.f)));  // looking straight down
            camera = o.add_component<Camera>();
            camera->orthographic = true;
            camera->orthographic_size = 20.f;
            map = o.add_component<MapControl>();
            // The range 10 to 21 lies around the starting size of 20, so that two half-unit steps
            // out reach the upper bound exactly.
            map->minZoom = 10.f;
            map->maxZoom = 21.f;
        });
        in = &InputSystem::ensure(engine).use_scripted_source();
        frames(1);
    }
};

TEST_F(MapControlTest, ADragMovesTheMapUnderTheFingerInTheCamerasOwnAxes) {
    EXPECT_EQ(map->_camera.get(), camera);
    const Vec3 before = map->transform().position();
    // The press gets a frame of its own, so the drag has a starting point to measure from. The
    // move then counts 0.1 unit per pixel here: 30 px right gives -3 on x, 20 px down gives +2 on
    // z.
    in->touch_begin(1, Vec2(500.f, 500.f));
    frames(1);
    in->touch_move(1, Vec2(530.f, 480.f));  // right 30, down 20 px: the camera goes left and up
    frames(1);
    const Vec3 moved = map->transform().position() - before;
    EXPECT_NEAR(moved.x, -3.f, 1e-4f);
    EXPECT_NEAR(moved.y, 0.f, 1e-4f);  // the camera's up is world +Z when looking down
    EXPECT_NEAR(moved.z, 2.f, 1e-4f);
    in->touch_end(1);
    frames(2);
    in->move_pointer(Vec2(50.f, 0.f));  // a mouse move without the button: no drag
    frames(1);
    EXPECT_NEAR(map->transform().position().x - before.x, -3.f, 1e-4f);
}

TEST_F(MapControlTest, TheWheelZoomsHalfAUnitAFrameAndStopsPastTheBounds) {
    // The bound is tested before the step, not after. From 20 the size goes to 20.5 and 21, where
    // it is no longer below maxZoom and the third turn does nothing. Below, 10.2 is still above
    // minZoom, so it steps to 9.7 and only then stops.
    struct Step {
        float wheel, size;
    } steps[] = {{-1.f, 20.5f}, {-1.f, 21.f}, {-1.f, 21.f}, {1.f, 20.5f}, {0.f, 20.5f}};
    for (const Step& s : steps) {
        in->scroll(s.wheel);
        frames(1);
        EXPECT_FLOAT_EQ(camera->orthographic_size, s.size) << s.wheel;
    }
    camera->orthographic_size = 10.2f;
    in->scroll(1.f);
    frames(1);
    EXPECT_FLOAT_EQ(camera->orthographic_size, 9.7f);  // up to 0.5 past the bound
    in->scroll(1.f);
    frames(1);
    EXPECT_FLOAT_EQ(camera->orthographic_size, 9.7f);
}

TEST_F(MapControlTest, ZoomingInNeverFlattensTheMapToNothing) {
    map->minZoom = 0.f;  // the default bound
    camera->orthographic_size = 0.5f;
    // 0.5 is above the bound of 0, so by the bound alone the step would go through and give 0.5 -
    // 0.5 = 0, a view with no height. The step is refused and the size stays.
    in->scroll(1.f);
    frames(1);
    EXPECT_FLOAT_EQ(camera->orthographic_size, 0.5f);
}

}  // namespace
