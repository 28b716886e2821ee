// Noticing the player: by sight (cone, range, walls, reaction time), by hearing, by being hit.
#include <gtest/gtest.h>

#include "ai/ai_sound_maker.h"
#include "ai_fixture.h"
#include "engine/core/log.h"

using namespace vt;
using vt::test::AiTest;
using vt::test::EnemyParts;

TEST_F(AiTest, SightNeedsTheConeTheRangeAndAClearLine) {
    struct Case {
        const char* name;
        Vec3 player;
        float enemy_yaw;
        bool wall;  // across the line between them
        bool seen;
    };
    // The two side rows enclose the edge of the cone: (6, 0, 10) is about 31 degrees off the front
    // and is seen, (10, 0, 1) is about 84 degrees off and is not.
    const Case cases[] = {
        {"in front", {0, 0, 10}, 0, false, true},
        {"behind a wall", {0, 0, 10}, 0, true, false},
        {"behind its back", {0, 0, -10}, 0, false, false},
        {"to its side, outside the cone", {10, 0, 1}, 0, false, false},
        {"inside the cone's edge", {6, 0, 10}, 0, false, true},
        {"beyond the view range", {0, 0, 45}, 0, false, false},
        {"turned towards it", {0, 0, -10}, 180, false, true},
    };
    for (const Case& c : cases) {
        EnemyParts enemy;
        scene([&](Engine& e) {
            floor(e, 50);
            if (c.wall) wall(e, {-5, 4}, {5, 5});
            make_player(e, c.player);
            enemy = make_enemy(e, {0, 0, 0}, c.enemy_yaw);
        });
        // Long enough for the looks and the reaction time to pass, so a false result means unseen
        // and not merely too early.
        seconds(3);
        EXPECT_EQ(enemy.ai->alerted(), c.seen) << c.name;
        EXPECT_EQ(enemy.ai->state() == AiState::idle, !c.seen) << c.name;
    }
}

TEST_F(AiTest, SeeingThePlayerAlertsOnlyAfterTheReactionTime) {
    EnemyParts enemy;
    int alerts = 0;
    scene([&](Engine& e) {
        floor(e);
        enemy = make_enemy(e, {0, 0, 0});
        enemy.ai->reactionTime = 1.0f;
        // The enemy looks at intervals, so the start of the count may lag by up to about 0.1 s.
        // The waits keep clear of the limit: 0.8 s is under 1 s, and 1.7 s in all is well over it.
        enemy.ai->sightInterval = 0.1f;
        enemy.ai->onAlerted.add_listener([&] { ++alerts; });
    });
    seconds(1);
    // The player steps into view.
    GameObject& p = engine.create_object("Player");
    p.transform().set_position({0, 0, 12});
    p.add_component<PlayerAgent>();
    seconds(0.8);
    EXPECT_FALSE(enemy.ai->alerted()) << "seen for less than the reaction time";
    EXPECT_TRUE(enemy.ai->sees_player());
    seconds(0.9);
    EXPECT_TRUE(enemy.ai->alerted());
    // Out of view again before the reaction time is up: the count starts afresh.
    EnemyParts other;
    // The first enemy is already alerted, so the second part needs a fresh one, added while the
    // scene runs.
    other = make_enemy(engine, {3, 0, 0});
    other.ai->reactionTime = 1.0f;
    other.ai->sightInterval = 0.1f;
    seconds(0.6);
    // Behind both enemies, which face +z. The second has been in view for 0.6 s by now.
    p.transform().set_position({0, 0, -40});
    seconds(0.3);
    p.transform().set_position({3, 0, 12});
    seconds(0.7);
    // 0.6 + 0.7 = 1.3 s in view altogether, which would have alerted it had the two spells been
    // added up. After 0.5 s more the second spell alone reaches 1.2 s.
    EXPECT_FALSE(other.ai->alerted());
    seconds(0.5);
    EXPECT_TRUE(other.ai->alerted());
    // The listener is on the first enemy, which lost sight of the player and saw it again after
    // its alert without raising the event anew.
    EXPECT_EQ(alerts, 1) << "the alert event is raised once";
}

TEST_F(AiTest, AGunshotAlertsTheEnemiesWithinHearing) {
    struct Case {
        float distance, loudness;
        bool heard;
    };
    // Loudness multiplies the radius of 30: at 2 it reaches 60, so 30.5 is heard, and at 0 nothing
    // is. The sound's height of 1.5 adds little: sqrt(29.5² + 1.5²) is about 29.54, still inside.
    const Case cases[] = {{29.5f, 1, true}, {30.5f, 1, false}, {30.5f, 2, true}, {10, 0, false}};
    for (const Case& c : cases) {
        EnemyParts enemy;
        AiSoundMaker* gun = nullptr;
        scene([&](Engine& e) {
            floor(e, 50);
            // Facing away, behind a wall: it can only hear.
            make_player(e, {0, 0, 0});
            wall(e, {-3, 2}, {3, 3});
            enemy = make_enemy(e, {0, 0, c.distance}, 0);
            enemy.ai->hearingRadius = 30;
            gun = e.create_object("Gun").add_component<AiSoundMaker>();
            gun->loudness = c.loudness;
        });
        frames(5);
        ASSERT_FALSE(enemy.ai->alerted());
        gun->MakeSound({0, 1.5f, 0});
        // No frame has run since the sound: hearing, alert and turn all happen inside the call.
        EXPECT_EQ(enemy.ai->alerted(), c.heard) << "distance " << c.distance << " loudness " << c.loudness;
        if (c.heard) {
            // It turns towards the noise.
            EXPECT_LT(enemy.root->transform().forward().z, -0.99f);
        }
    }
}

TEST_F(AiTest, BadNoisesAreRefused) {
    EnemyParts enemy;
    scene([&](Engine& e) {
        floor(e);
        make_player(e, {0, 0, -20});
        enemy = make_enemy(e, {0, 0, 0});
    });
    LogCapture log;
    // One refusal for a position that is not finite, one for a negative loudness. The player
    // stands behind the enemy, so sight can't cause the alert that is ruled out below.
    ai().make_sound({0, std::numeric_limits<float>::quiet_NaN(), 0});
    ai().make_sound({0, 0, 0}, -1.0f);
    EXPECT_EQ(log.count("is refused"), 2);
    EXPECT_FALSE(enemy.ai->alerted());
}

TEST_F(AiTest, AnyHitAlertsAndTurnsTheEnemyTowardsThePlayer) {
    EnemyParts enemy;
    scene([&](Engine& e) {
        floor(e);
        // At 90 degrees to the enemy's view, which is along +z, so it goes unseen until the hit.
        make_player(e, {-10, 0, 0});
        enemy = make_enemy(e, {0, 0, 0}, 0);
    });
    frames(5);
    ASSERT_FALSE(enemy.ai->alerted());
    enemy.leg->Damage(1);  // even the plain entry
    EXPECT_TRUE(enemy.ai->alerted());
    // Already turned towards -x, without a frame in between.
    EXPECT_LT(enemy.root->transform().forward().x, -0.99f);
}
