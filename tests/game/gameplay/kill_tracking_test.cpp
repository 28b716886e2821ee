// The kill counter: remaining/total text, completion one second after the last listed kill,
// the next-on variant, bonus kills, and waves brought in after each kill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/storage/store.h"
#include "engine/ui/text.h"
#include "game/gameplay/enemy_count_manager.h"
#include "game/gameplay/stats_controller.h"
#include "game/gameplay/wave_controller.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// Drives a kill counter and a wave spawner by calling their kill handlers directly, so no enemy
// has to be shot. Each test first builds a scene, which must happen before the handlers are called
// because the component pointers are set inside the load callback. It then reports kills and steps
// frames to let the delayed effects arrive. The fixture keeps the counter, its label, the
// statistics component and the targets as raw pointers, and a listener adds up completions so that
// a repeated one shows.
class KillTrackingTest : public vt::test::EngineTest {
protected:
    EnemyCountManager* counter = nullptr;
    StatsController* stats = nullptr;
    Text* label = nullptr;
    std::vector<GameObject*> targets;
    int completions = 0;

    void SetUp() override {
        set_store(Store::open_in_memory());
        // Every frame advances 0.05 s of game time, which fixes how finely the delays below can be
        // checked.
        dt = 0.05;
    }
    // A counter with `n` listed targets, the first `active` of them active.
    void build(int n, int active) {
        load([this, n, active](Scene&, Engine& e) {
            label = e.create_object("Counter").add_component<Text>();
            for (int i = 0; i < n; ++i) {
                GameObject& t = e.create_object("Target " + std::to_string(i));
                // Activity goes by position: build(4, 1) leaves only Target 0 active and the other
                // three waiting.
                t.set_active(i < active);
                targets.push_back(&t);
            }
            GameObject& host = e.create_object("Mission");
            stats = host.add_component<StatsController>();
            counter = host.add_component<EnemyCountManager>();
            counter->DebugText = label;
            // Filled in the same order as targets, so targets[i] and AllEnemy[i] are the same
            // object. It has to happen inside the callback, since the label is expected to show
            // the total as soon as build returns.
            for (GameObject* t : targets) counter->AllEnemy.emplace_back(t);
            counter->CompleteAction.add_listener([this] { ++completions; });
        });
    }
    // Adding 0.5 rounds to the nearest whole frame, so a quotient just under a whole number loses
    // none: 0.9 s at 0.05 gives 18 frames.
    void seconds(double s) { frames(static_cast<int>(s / dt + 0.5)); }
};

TEST_F(KillTrackingTest, ThreeTargetsCountDownAndCompleteOnceASecondAfterTheLastKill) {
    build(3, 3);
    EXPECT_EQ(label->text(), "3/3");
    // The fixture never assigns Stats; the counter has to have found the component by itself.
    EXPECT_EQ(counter->Stats.get(), stats);
    // The third kill leaves the text at 1/3 although RemainingEnemies drops to 0, so the label
    // does not show the end of the count.
    const char* after[] = {"2/3", "1/3", "1/3"};
    for (const char* text : after) {
        counter->EnemyGotKillHandler();
        EXPECT_EQ(label->text(), text);
    }
    EXPECT_EQ(counter->RemainingEnemies, 0);
    EXPECT_EQ(stats->TotalKills, 3);
    // 18 frames stay short of the one-second delay; the 4 after them bring the total to 1.1 s and
    // pass it.
    seconds(0.9);
    EXPECT_EQ(completions, 0);
    seconds(0.2);
    EXPECT_EQ(completions, 1);
    counter->EnemyGotKillHandler();  // counting goes on past the total, completion does not
    seconds(2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(counter->CurrentlyKilled, 4);
}

TEST_F(KillTrackingTest, AnEmptyListNeverWritesTheCounterOrCompletes) {
    build(0, 0);
    // A marker written after loading: any counter text written by the kills or in the two seconds
    // after them would replace it.
    label->set_text("untouched");
    for (int i = 0; i < 3; ++i) counter->EnemyGotKillHandler();
    seconds(2);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(label->text(), "untouched");
}

TEST_F(KillTrackingTest, BonusKillsCountForTheStatisticsOnly) {
    build(2, 2);
    // Two bonus kills match the two listed targets, so if they counted as ordinary kills the
    // mission would complete below.
    counter->BonusGotKill();
    counter->BonusGotKill();
    EXPECT_EQ(stats->TotalKills, 2);
    EXPECT_EQ(counter->BonusKills, 2);
    EXPECT_EQ(label->text(), "2/2");
    seconds(2);
    EXPECT_EQ(completions, 0);
}

TEST_F(KillTrackingTest, TheNextOnVariantActivatesEachFollowingTargetAndSkipsADestroyedOne) {
    build(4, 1);
    // The frame lets the destruction take effect before the first kill. targets[2] must not be
    // dereferenced from here on; the list entry stays in place, so kill 2 lands on it and kill 3
    // still reaches index 3.
    engine.destroy(targets[2]);
    frames(1);
    counter->EnemyGotKillHandlerWithNextOn();
    EXPECT_TRUE(targets[1]->active_self());
    counter->EnemyGotKillHandlerWithNextOn();  // the next one is gone: nothing to activate
    counter->EnemyGotKillHandlerWithNextOn();
    EXPECT_TRUE(targets[3]->active_self());
    counter->EnemyGotKillHandlerWithNextOn();  // the last: no next entry, completion as usual
    seconds(1.1);
    EXPECT_EQ(completions, 1);
}

TEST_F(KillTrackingTest, AWaveBringsTheNextEnemyInTwoToFiveSecondsAfterEachKill) {
    // A fixed seed makes the random delays repeat from run to run.
    random::seed(7);
    WaveController* wave = nullptr;
    std::vector<GameObject*> enemies;
    load([&](Scene&, Engine& e) {
        for (int i = 0; i < 3; ++i) {
            GameObject& o = e.create_object("Wave " + std::to_string(i));
            o.set_active(i == 0);
            enemies.push_back(&o);
        }
        wave = e.create_object("Wave").add_component<WaveController>();
        for (GameObject* o : enemies) wave->Enemies.emplace_back(o);
    });
    for (int kill = 1; kill <= 2; ++kill) {
        wave->GotKillHandler();
        // 39 frames end just before the shortest delay of 2 s; the 62 that follow reach 5.05 s,
        // just past the longest, so the check holds for any delay drawn.
        seconds(1.95);
        EXPECT_FALSE(enemies[kill]->active_self()) << kill;
        seconds(3.1);
        EXPECT_TRUE(enemies[kill]->active_self()) << kill;
    }
    wave->GotKillHandler();  // past the end of the wave: nobody comes
    seconds(6);
    EXPECT_EQ(wave->CurrentlySpawned, 3);
}

TEST_F(KillTrackingTest, TwoKillsWithinOneDelayBringInTwoEnemiesWithoutSkippingOne) {
    random::seed(11);
    WaveController* wave = nullptr;
    std::vector<GameObject*> enemies;
    load([&](Scene&, Engine& e) {
        for (int i = 0; i < 4; ++i) {
            GameObject& o = e.create_object("Wave " + std::to_string(i));
            o.set_active(i < 2);
            enemies.push_back(&o);
        }
        wave = e.create_object("Wave").add_component<WaveController>();
        // With enemies 0 and 1 already out, the index of the last one out is 1, so the two kills
        // should bring in 2 and 3.
        wave->CurrentlySpawned = 1;
        for (GameObject* o : enemies) wave->Enemies.emplace_back(o);
    });
    // Both kills come before any frame runs, so their delays are pending together and may end in
    // either order. Only the state after 5.1 s is checked, when both must be over.
    wave->GotKillHandler();
    wave->GotKillHandler();
    seconds(5.1);
    EXPECT_TRUE(enemies[2]->active_self());
    EXPECT_TRUE(enemies[3]->active_self());
}

}  // namespace
