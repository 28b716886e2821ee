// The training yard scene played through headless with scripted keys: the route's first marker and
// read-out agree on the distance, the first checkpoint steps the tutorial and starts the fly-over,
// which hands the view back; the security camera spots the player standing in its cone and raises
// the alarm after 3 s; the door opens to the gaze; the route completes once and the tutorial with
// it, while the guard walks its three points in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"
#include "engine/storage/store.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "framework/markers/marker_distance.h"
#include "framework/markers/target_marker.h"
#include "framework/player_mover.h"
#include "game/enemies/custom_patrol.h"
#include "game/enemies/done_cctv_player_detection.h"
#include "game/objectives/door_manager.h"
#include "game/objectives/map_manager.h"
#include "game/objectives/new_tutorial_update.h"
#include "game/progress/progress_keys.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

class TrainingYardTest : public vt::test::EngineTest {
protected:
    ScriptedInput* keys = nullptr;

    void SetUp() override {
        set_store(Store::open_in_memory());
        dt = 0.02;
        const std::filesystem::path content = find_content_dir();
        auto lib = std::make_shared<ContentLibrary>(content);
        Problems problems;
        auto staged = lib->stage_scene_file(content.parent_path() / "tests/game/objectives/training_yard.json", problems);
        ASSERT_TRUE(staged) << problems.front().text();
        load([lib, staged](Scene&, Engine& e) { staged->build(e); });
        keys = &InputSystem::ensure(engine).use_scripted_source();
        frames(2);
    }
    void TearDown() override { set_store(Store::open_in_memory()); }

    GameObject* at(std::string_view path) const { return vt::test::object_at(engine, path); }
    void seconds(double s) { frames(static_cast<int>(s / dt + 0.5)); }
    // Walks north until `done` holds (at most `limit` seconds); false if it never did.
    template <class F>
    bool walk_until(F done, double limit = 20.0) {
        keys->hold_key(KeyCode::w);
        bool ok = false;
        for (int i = 0; i < static_cast<int>(limit / dt) && !(ok = done()); ++i) frames(1);
        keys->release_key(KeyCode::w);
        frames(1);
        return ok;
    }
};

TEST_F(TrainingYardTest, TheYardPlaysThroughWithScriptedKeys) {
    LogCapture log;
    auto* route = at("Route")->get_component<MapManager>();
    auto* tutorial = at("Tutorial")->get_component<NewTutorialUpdate>();
    auto* cctv = at("Camera/Head")->get_component<DoneCCTVPlayerDetection>();
    auto* door = at("Door")->get_component<DoorManager>();
    auto* patrol = at("Guard")->get_component<CustomPatrol>();
    auto* mover = engine.find_object_of_type<PlayerMover>();
    const Text* readout = at("Route/Route HUD/Distance")->get_component<Text>();
    ASSERT_TRUE(route && tutorial && cctv && door && patrol && mover && readout);

    // The first target is 8 m ahead: its marker and the route agree.
    const auto* first = at("Route/0")->get_component<TargetMarker>();
    EXPECT_TRUE(first->on_screen());
    EXPECT_EQ(readout->text(), "8m");
    EXPECT_EQ(at("Route/0")->get_component<MarkerDistance>()->label()->text(), "8m");
    EXPECT_TRUE(at("Tutorial/Panel")->active_self());
    EXPECT_EQ(at("Tutorial/Panel/Message")->get_component<Text>()->text(), "Follow the marker to the checkpoint");

    std::vector<int> visited{patrol->destPoint};
    const auto note_patrol = [&] {
        if (patrol->destPoint != visited.back()) visited.push_back(patrol->destPoint);
    };

    ASSERT_TRUE(walk_until([&] { return !at("Route/0")->active_self(); }));
    EXPECT_LT(mover->transform().position().z, 8.f - 2.f);  // reached inside 3 m
    seconds(1.1);
    EXPECT_EQ(route->CurrentPath, 1);
    EXPECT_TRUE(mover->cinema_on());  // the fly-over of the first checkpoint's action
    const UiGroup* markers = at("Markers/Indicator_Canvas")->get_component<UiGroup>();
    ASSERT_NE(markers, nullptr);
    EXPECT_EQ(markers->alpha(), 0.f);  // the markers stay out of the fly-over's view
    EXPECT_TRUE(tutorial->ticking());
    for (int i = 0; i < 250; ++i, note_patrol()) frames(1);
    EXPECT_FALSE(mover->cinema_on());
    EXPECT_EQ(markers->alpha(), 1.f);
    EXPECT_EQ(tutorial->CurrentIndex, 1);

    // Into the camera's cone, and wait there.
    ASSERT_TRUE(walk_until([&] {
        note_patrol();
        return cctv->PlayerDetected;
    }));
    EXPECT_TRUE(at("Camera/Head/Red Blink")->active_self());
    EXPECT_FALSE(at("Camera/Head/Green Light")->active_self());
    for (int i = 0; i < 160; ++i, note_patrol()) frames(1);
    EXPECT_TRUE(at("Alarm Raised")->active_self());
    EXPECT_TRUE(at("Camera/Head/Alarm")->get_component<SoundSource>()->is_playing());
    EXPECT_TRUE(at("Camera/Head/Red Light")->active_self());

    // On through the door to the end of the route.
    ASSERT_TRUE(walk_until([&] {
        note_patrol();
        return route->Done;
    }, 30.0));
    EXPECT_FALSE(door->IsClosed);
    EXPECT_GT(mover->transform().position().z, 23.f);
    EXPECT_TRUE(at("Finish")->active_self());
    seconds(4.2);
    EXPECT_TRUE(tutorial->completed());
    EXPECT_TRUE(at("Tutorial/Complete")->active_self());
    EXPECT_TRUE(store().has_key(keys::Tutorial));
    EXPECT_EQ(readout->text(), "");

    // The guard went round its loop in order and wrapped.
    ASSERT_GE(visited.size(), 4u);
    for (std::size_t i = 1; i < visited.size(); ++i) EXPECT_EQ(visited[i], (visited[i - 1] + 1) % 3) << i;

    for (const std::string& line : log.lines()) ADD_FAILURE() << line;
}

}  // namespace
