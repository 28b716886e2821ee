// Per-level and per-quality content of the maps, the scene-wide reference holder, and the
// components as scene files configure them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/reflect/scene_loader.h"
#include "engine/render/render_system.h"
#include "engine/storage/store.h"
#include "game/progress/always_active.h"
#include "game/progress/global_reference_manager.h"
#include "game/progress/level_manager.h"
#include "game/progress/load_level.h"
#include "game/progress/load_scene.h"
#include "game/progress/progress_keys.h"
#include "game/progress/quality_manager.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// Gives each test an empty in-memory store and a way to load the same small map under any scene
// index, so a difference in the outcome comes from the index or the stored values.
class SceneContentTest : public test::EngineTest {
protected:
    // Not owned: the objects belong to the engine. Each build refills the list, because pointers
    // from the previous load refer to a scene that has been replaced.
    std::vector<GameObject*> groups;

    void SetUp() override { set_store(Store::open_in_memory()); }

    // Loads build index `index` of seven scenes that all hold `n` inactive groups and the builder's
    // component.
    void load_map(int index, int n, const std::function<void(Engine&, std::vector<GameObject*>&)>& add) {
        // All seven entries have the same builder, so the scene index is the one thing that tells
        // them apart for a component that asks for it.
        std::vector<SceneDefinition> list;
        for (int i = 0; i < 7; ++i)
            list.push_back({"Map", [this, n, add](Scene&, Engine& e) {
                                // The count and the builder are captured by value because the
                                // build list outlives this call: a later load_scene_now in the
                                // same test runs the lambda again.
                                groups.clear();
                                for (int g = 0; g < n; ++g) {
                                    groups.push_back(&e.create_object("Group " + std::to_string(g)));
                                    // Starting inactive means that a group found active later was
                                    // switched on by the component or by the test's builder.
                                    groups.back()->set_active(false);
                                }
                                // Runs last, when all groups exist and are off, so a builder can
                                // fill its component's list from them or change their starting
                                // state.
                                add(e, groups);
                            }});
        engine.set_build_list(std::move(list));
        engine.load_scene_now(index);
    }
    // Joins the indices of the groups that are on: with groups 0 and 2 active the answer is "02".
    // It reads each group's own flag, and one digit per group keeps the text unambiguous for up to
    // ten groups.
    std::string active_groups() const {
        std::string out;
        for (std::size_t g = 0; g < groups.size(); ++g)
            if (groups[g]->active_self()) out += std::to_string(g);
        return out;
    }
};

// The slots are filled in group order, so a slot number in Levels is the same digit that
// active_groups reports.
void add_level_manager(Engine& e, std::vector<GameObject*>& groups) {
    auto* m = e.create_object("Levels").add_component<LevelManager>();
    for (GameObject* g : groups) m->Levels.emplace_back(g);
}

}  // namespace

TEST_F(SceneContentTest, TheLevelManagerSwitchesOnTheLevelsGroupOnlyInItsMap) {
    // Levels 2 and 3 use slot 0 of scenes 3 and 4, level 4 uses slot 1 of scene 4, and levels 5
    // and 6 use slots 2 and 1 of scene 2. Levels 0, 1 and 7 switch on nothing in the scenes tried
    // here.
    struct Case {
        int level;
        int scene;
        const char* active;
    } cases[] = {
        {1, 2, ""},  {2, 3, "0"}, {2, 4, ""}, {3, 4, "0"}, {4, 4, "1"}, {4, 3, ""},
        {5, 2, "2"}, {5, 4, ""},  {6, 2, "1"}, {6, 3, ""}, {7, 4, ""}, {0, 2, ""},
    };
    for (const Case& c : cases) {
        // Stored before the load, because no frame is run before the check: the manager has to
        // pick up the level while its scene loads.
        store().set_int(keys::CurrentLevel, c.level);
        load_map(c.scene, 3, add_level_manager);
        EXPECT_EQ(active_groups(), c.active) << "level " << c.level << " in scene " << c.scene;
    }
}

TEST_F(SceneContentTest, ALevelWhoseGroupIsMissingSwitchesOnNothing) {
    store().set_int(keys::CurrentLevel, 5);
    LogCapture cap;
    // Level 5 wants slot 2, but two groups give only slots 0 and 1. The manager must log the size
    // it found and not fall back to another group.
    load_map(2, 2, add_level_manager);
    EXPECT_EQ(active_groups(), "");
    EXPECT_EQ(cap.count("Levels has 2"), 1);
}

TEST_F(SceneContentTest, QualityOneShowsTheSceneryZeroHidesItAndOtherValuesLeaveIt) {
    // With only the middle group on at the start, the three outcomes differ: "" is all hidden,
    // "012" is all shown and "1" is left alone. The first row shows that a missing key acts like a
    // stored 0.
    struct Case {
        bool stored;
        int quality;
        const char* active;
    } cases[] = {{false, 0, ""}, {true, 0, ""}, {true, 1, "012"}, {true, 2, "1"}, {true, -1, "1"}};
    for (const Case& c : cases) {
        // Removes what the previous row stored, so that the row without a stored value really
        // finds none.
        store().delete_key(keys::Quality);
        if (c.stored) store().set_int(keys::Quality, c.quality);
        QualityManager* q = nullptr;
        load_map(2, 3, [&](Engine& e, std::vector<GameObject*>& g) {
            g[1]->set_active(true);  // as authored: only the middle one shows
            q = e.create_object("Quality").add_component<QualityManager>();
            for (GameObject* o : g) q->ObjectsToChange.emplace_back(o);
            q->ObjectsToChange.emplace_back(nullptr);  // an empty slot is skipped
        });
        EXPECT_EQ(active_groups(), c.active) << c.quality;
        // The value is kept as read, even 2 and -1, which change nothing in the scene.
        EXPECT_EQ(q->CurrentActiveQuality, c.quality);
        // Each row loads a new scene with a new manager, so the lookup must not hold on to the one
        // from the row before.
        EXPECT_EQ(QualityManager::Instance(), q);
    }
}

TEST_F(SceneContentTest, TheReferenceHolderIsFoundOnceAndAgainAfterItsSceneIsGone) {
    GlobalRefrenceManager* holder = nullptr;
    load_map(2, 0, [&](Engine& e, std::vector<GameObject*>&) {
        holder = e.create_object("Refs").add_component<GlobalRefrenceManager>();
    });
    EXPECT_EQ(GlobalRefrenceManager::Instance(), holder);
    // The builder runs again for scene 3 and writes the new component into holder, so the
    // comparison below fails if Instance still answers the old one.
    engine.load_scene_now(3);
    EXPECT_NE(GlobalRefrenceManager::Instance(), nullptr);
    EXPECT_EQ(GlobalRefrenceManager::Instance(), holder);  // the new scene's, cached again

    holder->SwitchQuality(0);
    EXPECT_EQ(render_system().quality().level(), 0);
    LogCapture cap;
    // Level 2 is refused with one log line, and the renderer stays at the 0 set just before.
    holder->SwitchQuality(2);
    EXPECT_EQ(render_system().quality().level(), 0);
    EXPECT_EQ(cap.lines().size(), 1u);
}

TEST_F(SceneContentTest, SceneFilesConfigureTheComponents) {
    // References are written as object names, and the field's type decides what a name turns into.
    // The null in Levels is deliberate: an empty slot must be accepted.
    const char* text = R"({"name": "Loading", "objects": [
        {"name": "Splash", "active": false},
        {"name": "Flags", "components": [{"type": "AlwaysActive", "fields": {"Fix": true}}]},
        {"name": "Loader", "components": [
            {"type": "LoadLevel", "fields": {"Splash": "Splash", "DelayForSlash": 2.5}},
            {"type": "LoadScene", "fields": {"loadSceneIndex": 1, "delayLoading": 3}},
            {"type": "LoadLevelSelection", "fields": {"loadLevel": false}},
            {"type": "ExitDemo"}]},
        {"name": "Map", "components": [
            {"type": "LevelManager", "fields": {"Levels": ["Splash", null]}},
            {"type": "QualityManager", "fields": {"ObjectsToChange": ["Splash"], "selectedToolbar": 2}},
            {"type": "GlobalRefrenceManager",
             "fields": {"Player": "Splash", "DoorOpenClose": "door", "OpenDistance": 4, "CloseDistance": 6,
                        "openCloseEvents": true}}]}]})";
    auto lib = std::make_shared<ContentLibrary>(::testing::TempDir());
    Problems problems;
    auto staged = lib->stage_scene_text(text, "loading.json", problems);
    // Stops here on failure, since the scene builder below calls through staged; the message lists
    // the problems found in the text.
    ASSERT_NE(staged, nullptr) << refusal_line("loading.json", problems);
    // The shared pointer is captured by value, so the staged content lives as long as the build
    // list that may build from it.
    engine.set_build_list({{"Loading", [staged](Scene&, Engine& e) { staged->build(e); }}});
    engine.load_scene_now(0);

    // The second argument includes inactive objects; Splash is authored inactive, unlike the
    // objects looked up below without it.
    GameObject* splash = engine.find("Splash", true);
    EXPECT_TRUE(AlwaysActive::Instance()->Fix);
    auto* loader = engine.find("Loader")->get_component<LoadLevel>();
    EXPECT_EQ(loader->Splash.get(), splash);
    EXPECT_EQ(loader->DelayForSlash, 2.5f);
    EXPECT_EQ(engine.find("Loader")->get_component<LoadScene>()->loadSceneIndex, 1);
    GameObject* map = engine.find("Map");
    // The null entry keeps its place, so the positions in Levels stay as authored.
    EXPECT_EQ(map->get_component<LevelManager>()->Levels.size(), 2u);
    auto* quality = map->get_component<QualityManager>();
    EXPECT_EQ(quality->selectedToolbar, 2);
    EXPECT_EQ(quality->ObjectsToChange.front().get(), splash);
    auto* refs = map->get_component<GlobalRefrenceManager>();
    // Player is a transform reference, so the name "Splash" resolves to that object's transform,
    // where the GameObject fields above get the object itself.
    EXPECT_EQ(refs->Player.get(), &splash->transform());
    EXPECT_EQ(refs->DoorOpenClose.name, "door");
    EXPECT_EQ(refs->CloseDistance, 6.f);
    EXPECT_TRUE(refs->openCloseEvents);
}
