// The persistent flag objects, the loading scene's components and the quit key.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/reflect/build_list.h"
#include "engine/storage/store.h"
#include "game/progress/always_active.h"
#include "game/progress/exit_demo.h"
#include "game/progress/load_level.h"
#include "game/progress/load_level_selection.h"
#include "game/progress/load_scene.h"
#include "game/progress/scene_list.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// Seven scenes, as in the game's build list; each filled by the test's builder for its index.
class SceneFlowTest : public test::EngineTest {
protected:
    // What each scene creates, by build index. It is looked up when a scene is built, so a test
    // can fill it after SetUp but must do so before the load; an index without an entry gives an
    // empty scene.
    std::map<int, std::function<void(Engine&)>> builders;

    void SetUp() override {
        set_store(Store::open_in_memory());
        std::vector<SceneDefinition> list;
        for (int i = 0; i < 7; ++i)
            list.push_back({"Scene " + std::to_string(i), [this, i](Scene&, Engine& e) {
                                if (auto it = builders.find(i); it != builders.end()) it->second(e);
                            }});
        engine.set_build_list(std::move(list));
    }
    // Unlike load_scene_now, this makes an ordinary load request and then runs one frame, so that
    // the switch has been carried out on return.
    void go(int index) {
        engine.load_scene(index);
        frames(1);
    }
    template <class T>
    std::vector<T*> all() {
        std::vector<T*> out;
        // Inactive objects are included, so a surplus copy that was only switched off would still
        // be counted.
        engine.find_objects_of_type(out, true);
        return out;
    }
};

}  // namespace

TEST_F(SceneFlowTest, TheFirstFlagsObjectLivesOnAndLaterCopiesRemoveThemselves) {
    EXPECT_EQ(AlwaysActive::Instance(), nullptr);
    // Both scenes create a flags object, so entering either one while the first is alive produces
    // a rival copy.
    for (int i : {0, 1}) builders[i] = [](Engine& e) { e.create_object("Flags").add_component<AlwaysActive>(); };
    engine.load_scene_now(0);
    AlwaysActive* first = AlwaysActive::Instance();
    ASSERT_NE(first, nullptr);
    // Marks the first object, so that a fresh copy taking its place would show as a lost flag.
    first->Fix = true;

    // Scenes 1 and 0 each build another copy, and scene 2 builds none, so the one object left at
    // the end must have come through all three loads.
    go(1);
    go(0);
    go(2);
    ASSERT_EQ(all<AlwaysActive>().size(), 1u);
    EXPECT_EQ(AlwaysActive::Instance(), first);
    EXPECT_TRUE(first->Fix);
    // Being in the persistent scene is what keeps it alive: objects of scene 0 go when that scene
    // is replaced.
    EXPECT_EQ(first->game_object().scene(), &engine.persistent_scene());
}

TEST_F(SceneFlowTest, OneSelectionMarkerSurvivesLoadsWithItsFlagHoweverOftenTheLoadingSceneIsEntered) {
    builders[0] = [](Engine& e) { e.create_object("Selection").add_component<LoadLevelSelection>(); };
    engine.load_scene_now(0);
    LoadLevelSelection* first = LoadLevelSelection::Instance();
    ASSERT_NE(first, nullptr);
    // Each return to scene 0 builds another marker, four in all, while scene 3 builds none. Copies
    // that failed to remove themselves would add up here.
    for (int visit = 0; visit < 4; ++visit) {
        go(3);
        go(0);
    }
    go(2);
    ASSERT_EQ(all<LoadLevelSelection>().size(), 1u);
    EXPECT_EQ(LoadLevelSelection::Instance(), first);
    // Set on the survivor before one more visit to scene 0, whose new marker must neither replace
    // it nor reset the flag.
    first->loadLevel = true;
    go(0);
    go(3);
    EXPECT_TRUE(all<LoadLevelSelection>().front()->loadLevel);
}

TEST_F(SceneFlowTest, TheSplashShowsOnTheFirstFrameAndHidesAfterItsDelayInGameTime) {
    GameObject* splash = nullptr;
    builders[0] = [&](Engine& e) {
        splash = &e.create_object("Splash");
        splash->set_active(false);
        auto* loader = e.create_object("Loader").add_component<LoadLevel>();
        loader->Splash = splash;
        loader->DelayForSlash = 1.f;
    };
    // At 0.05 s a frame the one-second delay takes 20 frames. Ten run before the pause and twelve
    // after it, 1.1 s of game time together, while the 40 frozen frames would be two seconds if
    // the wait did not follow the time scale.
    dt = 0.05;
    engine.load_scene_now(0);
    frames(1);
    EXPECT_TRUE(splash->active_self());
    frames(10);  // half a second
    engine.time().set_time_scale(0.f);
    frames(40);  // frozen: the wait stands still
    EXPECT_TRUE(splash->active_self());
    engine.time().set_time_scale(1.f);
    frames(12);
    EXPECT_FALSE(splash->active_self());
}

TEST_F(SceneFlowTest, TheLoaderLoadsByIndexAndRefusesAnIndexOutsideTheList) {
    LoadLevel* loader = nullptr;
    builders[0] = [&](Engine& e) { loader = e.create_object("Loader").add_component<LoadLevel>(); };
    engine.load_scene_now(0);
    frames(1);  // no splash set: nothing to show or hide
    // Capture starts after the loader's first frame, so the one line expected belongs to the
    // refused index.
    LogCapture cap;
    // The list has indices 0 to 6. A refused load must leave the current scene in place and the
    // loader usable, as the load of scene 3 then shows.
    loader->LoadLevelByIndex(9);
    frames(1);
    EXPECT_EQ(engine.active_scene_index(), 0);
    EXPECT_EQ(cap.lines().size(), 1u);
    loader->LoadLevelByIndex(3);
    frames(1);
    EXPECT_EQ(engine.active_scene_index(), 3);
}

TEST_F(SceneFlowTest, TheHandOverLoadsItsSceneFiveSecondsAfterTheFirstFrame) {
    builders[0] = [](Engine& e) {
        auto* l = e.create_object("Hand-over").add_component<LoadScene>();
        l->loadSceneIndex = 1;
        l->delayLoading = 1;  // not read
    };
    // Ten frames make a second, so a delayLoading of 1 would switch scenes long before the check
    // at 4.9 s. The two frames after that check pass the five-second mark.
    dt = 0.1;
    engine.load_scene_now(0);
    frames(1);  // the first frame, at 0.1 s
    frames(49);
    EXPECT_EQ(engine.active_scene_index(), 0);  // 4.9 s later
    frames(2);
    EXPECT_EQ(engine.active_scene_index(), 1);
}

TEST(SceneList, TheGamesSceneNamesAreTheContentsBuildListInOrder) {
    Problems problems;
    const auto content = load_build_list(find_content_dir(), problems);
    // The message is evaluated only when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(problems.empty()) << problems.front().text();
    const auto empty = scenes::empty_build_list();
    // Equal sizes are asserted first because the loop uses one index for both lists.
    ASSERT_EQ(content.size(), empty.size());
    for (std::size_t i = 0; i < content.size(); ++i) {
        EXPECT_EQ(content[i].name, scenes::names[i]) << i;
        EXPECT_EQ(empty[i].name, scenes::names[i]) << i;
        // The empty list carries names without builders, so tests can use the game's indices
        // without loading content.
        EXPECT_FALSE(empty[i].build) << i;
    }
    // The named constants are indices into the same list, so reordering the scenes means changing
    // them as well.
    EXPECT_EQ(content[scenes::Loading].name, "Loading");
    EXPECT_EQ(content[scenes::Menu].name, "Menu");
}

TEST_F(SceneFlowTest, EscapeHeldDownQuits) {
    builders[0] = [](Engine& e) { e.create_object("Exit").add_component<ExitDemo>(); };
    engine.load_scene_now(0);
    // Replaces the input source, so the keys come from this test and not from a real keyboard.
    ScriptedInput& keys = InputSystem::ensure(engine).use_scripted_source();
    // Another key is held for three frames first, to show that it takes escape and not just any
    // key.
    keys.hold_key(KeyCode::backspace);
    frames(3);
    EXPECT_FALSE(engine.quit_requested());
    keys.hold_key(KeyCode::escape);
    frames(1);
    EXPECT_TRUE(engine.quit_requested());
}
