// The enemy rules on hits and deaths, and the still missions' slow-motion finish: arming after a
// kill, the speed bands of the closing bullet, the frozen target and the bullet's impact.
#include <gtest/gtest.h>

#include "ai/ai_health.h"
#include "ai/ai_hit_box.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "game/environment/lerp_cam.h"
#include "game/gameplay/custom_damage.h"
#include "game/gameplay/enemy_count_manager.h"
#include "game/gameplay/freeze_scene.h"
#include "game/gameplay/play_action_cam.h"
#include "game/gameplay/stats_controller.h"
#include "gameplay_fixture.h"

using namespace vt;
using namespace vt::game;
using vt::game::test::GameplayTest;

namespace {

// Missions are started through the stored keys and enemies are then built by hand in the running
// scene, so start_mission comes before enemy.
class ActionCameraTest : public GameplayTest {
protected:
    StatsController* stats = nullptr;

    // The keys are written before play so that the scene starts in the wanted mode. Still missions
    // load scene 5 and every other mode scene 2. The tutorial key is written each time because
    // some tests clear the store between cases.
    void start_mission(Mode mode) {
        store().set_string(keys::TutorialDone, keys::Done);
        store().set_int(keys::Mode, static_cast<int>(mode));
        store().set_int(keys::CurrentStillLevel, 1);
        store().set_int(keys::CurrentLevel, 1);
        play(mode == Mode::Still ? 5 : 2);
        stats = engine.create_object("Stats").add_component<StatsController>();
    }
    // An enemy at `at` with a head box and a body box, both children of its root.
    AiHitBox* enemy(Vec3 at, bool head, float hit_points = 100.f) {
        GameObject& root = engine.create_object("Enemy");
        root.transform().set_position(at);
        root.add_component<AiHealth>()->set_hit_points(hit_points);
        GameObject& box = engine.create_object(head ? "Head" : "Torso", &root.transform());
        box.add_component<BoxCollider>();
        auto* hit_box = box.add_component<AiHitBox>();
        hit_box->isHeadBox = head;
        return hit_box;
    }
};

// The hit deals 100 damage, which kills at 50 hit points and not at 500. The head hit is counted
// either way, but slow motion also needs the kill, and a mode other than Still.
TEST_F(ActionCameraTest, HeadHitsCountAndAKillingOneSlowsTimeExceptInStillMissions) {
    struct Case {
        Mode mode;
        bool head;
        float hit_points;
        int head_hits;
        bool slow_motion;
    } cases[] = {
        {Mode::Campaign, true, 50.f, 1, true},    // killed by a head hit
        {Mode::Campaign, true, 500.f, 1, false},  // survives it
        {Mode::Campaign, false, 50.f, 0, false},  // a body hit
        {Mode::Still, true, 50.f, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << (c.head ? " head " : " body ") << c.hit_points);
        store().delete_all();
        start_mission(c.mode);
        AiHitBox* box = enemy(Vec3(0.f, 0.f, 5.f), c.head, c.hit_points);
        box->DamageByPlayer(100.f);
        EXPECT_EQ(stats->TotalHeadShots, c.head_hits);
        // Read with no frame in between: the hit must start slow motion at once.
        EXPECT_EQ(body()->bulletTime, c.slow_motion);
        box->Damage(100.f);  // plain damage is never reported
        EXPECT_EQ(stats->TotalHeadShots, c.head_hits);
    }
}

// Despite the counter's name, the limit is 15 units and inclusive: of 14.9, 20 and 15 only the
// last two count. Each enemy has 100 hit points, so 200 damage kills it.
TEST_F(ActionCameraTest, AKillFromFifteenUnitsCountsAsLongRangeAndTheThirdCompletesChallengeOne) {
    store().set_int(keys::CurrentChallenge, 1);
    start_mission(Mode::Challenge);
    for (float distance : {14.9f, 20.f, 15.f}) enemy(Vec3(0.f, 0.f, distance), false)->DamageByPlayer(200.f);
    EXPECT_EQ(stats->_50mKills, 2);
    EXPECT_FALSE(gm()->IsCompleted);
    // Placed to the side, so the distance cannot be taken from depth alone. It is the third kill
    // that counts and completes the challenge.
    enemy(Vec3(30.f, 0.f, 0.f), false)->DamageByPlayer(200.f);
    EXPECT_EQ(stats->_50mKills, 3);
    EXPECT_TRUE(gm()->IsCompleted);
}

// Kills are reported to the counter, which after a delay raises the flags in PlayActionCam and
// gives FreezeScene its target. The fixture hands the counter no reference to either.
class FinishTest : public ActionCameraTest {
protected:
    EnemyCountManager* counter = nullptr;
    FreezeScene* finish = nullptr;
    PlayActionCam* flags = nullptr;
    std::vector<GameObject*> targets;

    // Starts a mission with three listed targets. The counter's host is inactive until the list is
    // full, so that it starts with all three. Targets are appended, so a test that builds twice
    // must clear the vector first.
    void build(Mode mode) {
        start_mission(mode);
        GameObject& host = engine.create_object("Counter");
        host.set_active(false);
        counter = host.add_component<EnemyCountManager>();
        for (int i = 0; i < 3; ++i) {
            targets.push_back(&engine.create_object("Target " + std::to_string(i)));
            counter->AllEnemy.emplace_back(targets.back());
        }
        host.set_active(true);
        flags = engine.create_object("Flags").add_component<PlayActionCam>();
        finish = engine.create_object("Finish").add_component<FreezeScene>();
        finish->Player = body();
    }
};

// The first report leaves two of three targets, and nothing is armed even after 1.5 s. The second
// leaves one and arms between 0.9 and 1.1 s later. Target 2 is destroyed before that, so the last
// listed one that exists is target 1.
TEST_F(FinishTest, OneSecondAfterTheKillThatLeavesOneTargetTheFinishIsArmedAtTheLastThatExists) {
    build(Mode::Still);
    counter->EnemyGotKillHandler();
    seconds(1.5);
    EXPECT_FALSE(flags->ActionCam);
    engine.destroy(targets[2]);
    counter->EnemyGotKillHandler();
    seconds(0.9);
    EXPECT_FALSE(flags->ActionCam);
    seconds(0.2);
    EXPECT_TRUE(flags->ActionCam);
    EXPECT_TRUE(flags->FirstBullet);
    EXPECT_EQ(finish->TargetEnemy.get(), targets[1]);
}

// Bodies stay a while after death: the finish is aimed at the one still standing, wherever it is
// listed.
TEST_F(FinishTest, TheFinishIsAimedAtTheTargetStillAliveNotAtABodyListedAfterIt) {
    // The survivor is listed between two bodies, so neither the first nor the last entry that
    // still exists is the right answer.
    build(Mode::Still);
    std::vector<AiHealth*> health;
    for (GameObject* t : targets) {
        health.push_back(t->add_component<AiHealth>());
        health.back()->set_hit_points(100.f);
    }
    frames(1);
    health[2]->Damage(500.f);
    counter->EnemyGotKillHandler();
    health[0]->Damage(500.f);
    counter->EnemyGotKillHandler();
    seconds(1.5);
    ASSERT_TRUE(health[2]->dead() && health[0]->dead());
    // Had the body been removed, the aim at target 1 would prove nothing about skipping the dead.
    ASSERT_NE(targets[2]->get_component<AiHealth>(), nullptr) << "the body is still there";
    EXPECT_TRUE(flags->ActionCam);
    EXPECT_EQ(finish->TargetEnemy.get(), targets[1]);
}

TEST_F(FinishTest, TheKillCameraHidesThePlayersHud) {
    build(Mode::Still);
    GameObject& hud = engine.create_object("HUD");
    body()->hudCanvas = &hud;
    finish->DisableUIForActionCam();
    EXPECT_FALSE(hud.active_self());
}

// Two reports leave one target, just as in the test that arms, and 2 s outlasts the delay. The
// mode is thus the only reason for the flag to stay down.
TEST_F(FinishTest, OtherModesNeverArm) {
    build(Mode::Campaign);
    counter->EnemyGotKillHandler();
    counter->EnemyGotKillHandler();
    seconds(2);
    EXPECT_FALSE(flags->ActionCam);
}

TEST_F(FinishTest, TheClosingBulletSlowsTimeByItsDistance) {
    build(Mode::Still);
    GameObject& bullet = engine.create_object("Bullet");
    finish->TargetEnemy = targets[0];
    finish->Projectile = &bullet;
    finish->CalculateDistance = true;
    auto* follow = engine.create_object("Follow").add_component<LerpCam>();
    follow->Lerp = false;
    finish->LerpCameraScript = follow;
    // A value no row expects, so the first row passes only if the step writes the speed.
    body()->bulletTimeSpeed = 0.3f;
    // Neither the speed nor the easing is reset between rows, so their order matters: 18 and 35
    // may keep the 0.6 reached at 30. Only 10 slows time to 0.1 and lets the camera ease.
    struct Case {
        float distance, speed;
        bool easing;
    } cases[] = {{30.f, 0.6f, false}, {18.f, 0.6f, false}, {35.f, 0.6f, false}, {10.f, 0.1f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // The target was never moved from the origin, so the bullet's z alone sets the distance.
        bullet.transform().set_position(Vec3(0.f, 0.f, -c.distance));
        frames(1);
        EXPECT_FLOAT_EQ(body()->bulletTimeSpeed, c.speed);
        EXPECT_EQ(follow->Lerp, c.easing);
    }
    engine.destroy(&bullet);  // gone: the step does nothing more
    frames(1);
    // No distance in the table gives 0.5, so finding it unchanged after a frame shows that the
    // step wrote nothing.
    body()->bulletTimeSpeed = 0.5f;
    frames(1);
    EXPECT_FLOAT_EQ(body()->bulletTimeSpeed, 0.5f);
}

TEST_F(FinishTest, TheCameraBulletKillsAHitBoxAndEndsTheSlowMotionButAWallOnlyStopsIt) {
    for (bool on_enemy : {true, false}) {
        SCOPED_TRACE(on_enemy ? "enemy" : "wall");
        store().delete_all();
        // build appends to this vector; without clearing, the second pass would keep the first
        // pass's targets at the front.
        targets.clear();
        build(Mode::Still);
        GameObject* struck = nullptr;
        if (on_enemy) {
            // With 300 hit points, the bullet has to deal at least that much to kill through a
            // body box.
            struck = &enemy(Vec3(0.f, 0.f, 6.f), false, 300.f)->game_object();
        } else {
            struck = &engine.create_object("Wall");
            struck->transform().set_position(Vec3(0.f, 0.f, 6.f));
            struck->add_component<BoxCollider>();
        }
        GameObject& bullet = engine.create_object("Camera Bullet");
        bullet.add_component<SphereCollider>()->set_radius(0.1f);
        auto* rb = bullet.add_component<RigidBody>();
        // Without gravity the bullet flies straight along z. At 20 units a second it covers the 6
        // units in 0.3 s of unslowed time, within the second run below.
        rb->set_use_gravity(false);
        rb->set_velocity(Vec3(0.f, 0.f, 20.f));
        bullet.add_component<CustomDamage>();
        // A child of the bullet would normally be destroyed along with it. This one must outlive
        // the impact on an enemy.
        GameObject& follow = engine.create_object("Camera", &bullet.transform());
        follow.set_active(false);
        body()->bulletTimeLength = 0.f;  // only clearing ends this episode
        auto* look = body()->game_object().add_component<LookController>();
        look->set_enabled(false);  // taken by the shot
        finish->lockScreen = look;
        body()->bulletTime = true;
        finish->Projectile = &bullet;
        finish->CalculateDistance = true;
        seconds(1);
        EXPECT_TRUE(bullet.destroy_pending() || engine.find("Camera Bullet") == nullptr);
        // The wall removes the bullet too, but slow motion goes on: only a struck enemy ends it.
        EXPECT_EQ(body()->bulletTime, !on_enemy);
        if (on_enemy) {
            EXPECT_TRUE(struck->transform().parent()->game_object().get_component<AiHealth>()->dead());
            EXPECT_FALSE(finish->CalculateDistance);
            EXPECT_TRUE(look->enabled());  // the player has the look back
            EXPECT_NE(engine.find("Camera", true), nullptr);  // the follow camera stays in the scene
        }
    }
}

}  // namespace
