// Whole runs: a gameplay scene from a scene file, and campaign level 1 played to its end and on
// to the next level, checked against the store's full listing.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/reflect/scene_loader.h"
#include "engine/storage/store_tool.h"
#include "engine/core/type_registry.h"
#include "game/progress/global_reference_manager.h"
#include "game/progress/load_scene.h"
#include "game/progress/quality_manager.h"
#include "game/scripting/zu_attributes.h"
#include "gameplay_fixture.h"

using namespace vt;
using namespace vt::game;
using vt::game::test::GameplayTest;

// Plays a completed level against a store on disk and compares everything left in it, then builds
// a gameplay scene from JSON text and drives its manager by method name, and last checks the
// header attributes registered for three manager types. The first two tests share the fixture's
// engine and store, and both go from loading a scene through completion to the delayed panels. The
// third needs only the type registry. In the first, the store has to be swapped for the one on
// disk before the keys are seeded, and released before the listing is read.
TEST_F(GameplayTest, CompletingCampaignLevelOneAndGoingOnLeavesExactlyTheKeysOfTheSchema) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "vantage-level-one-run";
    // A run stopped by a failed ASSERT never reaches the removal at the end, so leftovers are
    // cleared here before the store opens.
    std::filesystem::remove_all(dir);
    set_store(Store::open(dir));
    // What the menu leaves behind on a fresh install when campaign level 1 is started: its
    // start-up keys, then the launch's selection keys.
    Store& s = store();
    s.set_int(keys::Coins, 0);
    s.set_string(keys::Audio, keys::On);
    s.set_int(keys::Quality, 1);
    s.set_string(keys::Tutorial, keys::Done);
    s.set_string(keys::TutorialDone, keys::Done);
    s.set_int(keys::CurrentLevel, 1);
    s.set_int(keys::Mode, 0);
    s.set_int(keys::CurrentWeather, 1);

    // Goes through the loading scene first, so the persistent flags object exists when the map
    // starts.
    play(2);
    gm()->GameComplete();  // the kill counter's completion event
    seconds(3.5);
    // Panel 1 must be the only one showing, not merely one among several.
    ASSERT_EQ(panels(), "1");
    ASSERT_TRUE(stats_panel()->active_self());
    gm()->Next();
    // Next leads to the loading scene, index 0, rather than straight to another map; the frame
    // gives that change time to happen.
    frames(1);
    EXPECT_EQ(engine.active_scene_index(), 0);

    set_store(Store::open_in_memory());  // lets go of the file
    std::ostringstream out, err;
    ASSERT_EQ(run_store_tool({"dump"}, dir, out, err), 0) << err.str();
    // The whole listing is compared, so an extra key, a missing one or a changed type fails. Level
    // 1 pays entry 0 of the reward table: Coins go from 0 to 500, and CurrentXP, never seeded
    // above, appears as 100. Level2 is new and CurrentLevel has moved from 1 to 2.
    EXPECT_EQ(out.str(),
              "Audio\tstring\tOn\n"
              "Coins\tint\t500\n"
              "CurrentLevel\tint\t2\n"
              "CurrentWeather\tint\t1\n"
              "CurrentXP\tfloat\t100\n"
              "Level2\tstring\tDone\n"
              "Mode\tint\t0\n"
              "Quality\tint\t1\n"
              "Tutorial\tstring\tDone\n"
              "TutorialDone\tstring\tDone\n");
    std::filesystem::remove_all(dir);
}

TEST_F(GameplayTest, AGameplaySceneFileWiresTheManagerAndItsButtonsCallItByName) {
    // References are written as object names and have to resolve to inactive objects too. The
    // layer mask is a list of layer numbers, not a bit value.
    const char* text = R"({"name": "Map", "objects": [
        {"name": "Rewards", "components": [{"type": "Rewards", "fields": {"RewardsList": [
            {"LevelName": "Forest", "BonusReward": 300, "Xp": 12.5}]}}]},
        {"name": "Pause Panel", "active": false},
        {"name": "Done Panel", "active": false},
        {"name": "HUD", "components": [{"type": "CanvasGroupManager"}]},
        {"name": "Stats", "active": false, "children": [{"name": "Sound"}]},
        {"name": "Player", "components": [{"type": "PlayerAgent", "fields": {"hitPoints": 80}}]},
        {"name": "GamePlay", "components": [{"type": "GamePlayManager", "fields": {
            "Panel_Refrences": ["Pause Panel", "Done Panel"], "CrossHair": "HUD", "RewardData": "Rewards",
            "StatsPanel": "Stats", "ActionCamLayerMask": [13, 24], "openCloseWindow": true}}]}]})";
    auto lib = std::make_shared<ContentLibrary>(::testing::TempDir());
    Problems problems;
    auto staged = lib->stage_scene_text(text, "map.json", problems);
    ASSERT_NE(staged, nullptr) << refusal_line("map.json", problems);
    // Replaces the fixture's seven scenes with this single one, so the map is index 0 and no
    // loading scene or flags object comes before it.
    engine.set_build_list({{"Map", [staged](Scene&, Engine& e) { staged->build(e); }}});
    // Level 1 selects the first reward entry, here 300 coins and 12.5 experience.
    store().set_int(keys::CurrentLevel, 1);
    engine.load_scene_now(0);
    frames(1);

    GamePlayManager* m = gm();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Panel_Refrences.size(), 2u);
    EXPECT_TRUE(m->ActionCamLayerMask.contains(13));
    EXPECT_TRUE(m->ActionCamLayerMask.contains(24));
    EXPECT_FALSE(m->ActionCamLayerMask.contains(0));
    EXPECT_TRUE(m->openCloseWindow);
    EXPECT_EQ(m->RewardData->RewardsList.at(0).LevelName, "Forest");

    // The method names are plain strings, so renaming a method breaks these calls at run time and
    // not when compiling.
    m->game_object().send_message("Pause");
    EXPECT_TRUE(engine.find("Pause Panel", true)->active_self());
    m->game_object().send_message("Resume");
    m->game_object().send_message("GameComplete");
    // No frame has run since GameComplete, so the reward has to be stored within the call itself;
    // only the panels are given time to appear. The store began without coins, hence exactly 300.
    EXPECT_EQ(store().get_int(keys::Coins), 300);
    EXPECT_FLOAT_EQ(store().get_float(keys::CurrentXP), 12.5f);
    seconds(3.1);
    // Done Panel is second in Panel_Refrences, the same index 1 that the campaign run expects.
    EXPECT_TRUE(engine.find("Done Panel", true)->active_self());
    EXPECT_TRUE(engine.find("Stats", true)->active_self());
}

TEST(GameplayEditor, TheScenesManagersCarryTheirInspectorHeaders) {
    TypeRegistry& reg = TypeRegistry::instance();
    const struct {
        // Held by reference, so the entries must stay alive in the registry while the loop runs.
        const TypeInfo& type;
        const char* header;
    } cases[] = {
        {reg.ensure<GamePlayManager>(), "GAME PLAY MANAGER"},
        {reg.ensure<GlobalRefrenceManager>(), "GLOBAL REFRENCES"},
        {reg.ensure<QualityManager>(), "QUALITY SETTINGS"},
    };
    for (const auto& c : cases) {
        const auto headers = ZU::ClassHeadersOf(c.type);
        // Asserted before indexing: an empty list would make headers[0] invalid. A failure here
        // ends the test, leaving later cases unchecked.
        ASSERT_EQ(headers.size(), 1u) << c.header;
        EXPECT_EQ(headers[0]->header, c.header);
        EXPECT_EQ(headers[0]->iconName, "icon_v2");
    }
}
