// Chasing and fighting: around walls on the crowd, ranged shots with their accuracy, melee strikes
// with their wind-up, cover, holding a post, and an enemy off the mesh.
#include <gtest/gtest.h>

#include <cmath>

#include "ai_fixture.h"
#include "alloc_counter.h"
#include "engine/animation/animation_controller.h"
#include "engine/animation/animation_graph.h"
#include "engine/core/log.h"

using namespace vt;
using vt::test::AiTest;
using vt::test::EnemyParts;

namespace {

// Height is left out, so two points at different levels still compare by their place on the floor:
// (0, 5, 0) and (3, 0, 4) are 5 apart.
float flat_distance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A graph with the parameters the enemies use, so that the bools and triggers can be read back.
std::shared_ptr<AnimationGraph> enemy_graph() {
    auto g = std::make_shared<AnimationGraph>();
    // The first entry alone spells out std::pair. The list's element type is deduced from it, and
    // the braced entries after it are converted to that type, so an entry put in front must name
    // the type as well.
    for (const auto& [name, type] : {std::pair{"Cover", ParameterType::boolean}, {"Speed", ParameterType::floating},
                                     {"Fire", ParameterType::trigger}, {"Attack", ParameterType::trigger},
                                     {"Die", ParameterType::trigger}}) {
        AnimationParameter p;
        p.name = name;
        p.type = type;
        g->parameters.push_back(p);
    }
    // One layer with one state and no transitions: setting a parameter leads to no other state
    // here, and the tests look at the parameters alone.
    AnimationLayer layer;
    AnimationState idle;
    idle.name = "Idle";
    layer.states.push_back(idle);
    g->layers.push_back(layer);
    return g;
}

}  // namespace

TEST_F(AiTest, AnAlertedZombieWalksAroundAWallAndStrikes) {
    EnemyParts zombie;
    scene([&](Engine& e) {
        floor(e);
        // The wall spans x from -8 to 8 between the two, who stand 12 apart. The way round an end
        // is roughly 9.7 to the corner, 1 along the end and 9.7 back, about 20.
        wall(e, {-8, -0.5f}, {8, 0.5f});
        make_player(e, {0, 0, 6});
        zombie = make_enemy(e, {0, 0, -6}, 0, "Zombie", AiAttackKind::melee);
        zombie.ai->damage = 15;
    });
    frames(5);
    // Called by hand because the wall stands between the zombie and the player, so sight can't
    // start the chase.
    zombie.ai->Alert();
    // Larger than any distance in this scene, so the first sample replaces it.
    float closest = 100;
    int chasing_frames = 0;
    const bool struck = run_until(
        [&] {
            // The predicate measures as well as decides: each poll updates the nearest approach
            // and the chase count. Both therefore cover the time up to the first hit and nothing
            // after it.
            closest = std::min(closest, flat_distance(zombie.root->transform().position(), player->transform().position()));
            if (zombie.ai->state() == AiState::chasing) ++chasing_frames;
            return zombie.ai->hits() > 0;
        },
        20);
    ASSERT_TRUE(struck) << "state " << ai_state_name(zombie.ai->state()) << ", closest " << closest;
    EXPECT_GT(chasing_frames, 100) << "the way round the wall takes a while";
    EXPECT_LE(closest, zombie.ai->attackRange);
    // The run stops at the first hit, so exactly one strike has been paid for: 1000 - 15 = 985. A
    // second strike by then would leave 970.
    EXPECT_FLOAT_EQ(player->hitPoints, 1000 - 15);
}

TEST_F(AiTest, AZombieStrikeLandsOnlyIfThePlayerStaysWithinReach) {
    EnemyParts zombie;
    scene([&](Engine& e) {
        floor(e);
        make_player(e, {0, 0, 1.2f});
        zombie = make_enemy(e, {0, 0, 0}, 0, "Zombie", AiAttackKind::melee);
        // Long enough for the player to be moved between the start of the strike and its landing;
        // the wait of 0.6 s below is chosen to outlast it.
        zombie.ai->windUpTime = 0.5f;
        zombie.ai->damage = 20;
        // The animator is how the test sees the wind-up begin, since the attack and hit counters
        // are read only after it. It needs a graph that has the "Attack" parameter.
        zombie.ai->animator = zombie.root->add_component<AnimationController>();
        zombie.ai->animator->graph = enemy_graph();
    });
    frames(2);
    zombie.ai->Alert();
    // "Attack" is a trigger in the graph, yet it is read through get_bool like a bool.
    ASSERT_TRUE(run_until([&] { return zombie.ai->animator->get_bool("Attack"); }, 1)) << "the wind-up shows";
    // The player steps back out of reach during the wind-up.
    player->transform().set_position({0, 0, 6});
    seconds(0.6);
    // A strike that misses still counts as an attack. attacks() rises when the wind-up has run
    // out, hits() only when the player is in reach at that moment.
    EXPECT_EQ(zombie.ai->attacks(), 1);
    EXPECT_EQ(zombie.ai->hits(), 0);
    EXPECT_FLOAT_EQ(player->hitPoints, 1000);
    // It follows and the next strike lands.
    ASSERT_TRUE(run_until([&] { return zombie.ai->hits() > 0; }, 5));
    // Two strikes were made but one landed: 1000 - 20 = 980. The miss cost nothing.
    EXPECT_FLOAT_EQ(player->hitPoints, 980);
}

TEST_F(AiTest, RangedHitsGoThroughThePlayersDamageEntryAndItsRule) {
    EnemyParts rifleman;
    // The rule below keeps a reference to this vector, so it must stay alive for as long as frames
    // run with that rule in place.
    std::vector<float> offered;
    scene([&](Engine& e) {
        floor(e);
        make_player(e, {0, 0, 8});
        player->hitPoints = 30;
        // The body's rule: below 10 hit points a hit does no damage.
        player->set_damage_rule([&](PlayerAgent& body, float damage) {
            offered.push_back(damage);
            // The rule sees the hit points as they are before the damage is taken off. At 14 the
            // hit passes and leaves 6; at 6 it is refused. Testing the value after the hit would
            // stop at 14 instead.
            return body.hitPoints >= 10;
        });
        rifleman = make_enemy(e, {0, 0, 0});
        rifleman.ai->damage = 8;
        // Both ends of the accuracy are 1, so no shot misses by chance at this distance and the
        // counts below can be exact.
        rifleman.ai->accuracy = rifleman.ai->accuracyAtRange = 1;
        rifleman.ai->attackInterval = 0.5f;
    });
    frames(2);
    rifleman.ai->Alert();
    seconds(5);
    EXPECT_EQ(rifleman.ai->state(), AiState::attacking);
    // Five seconds at one shot per 0.5 s leave room for about ten. Hits that the rule refuses are
    // counted too: three are enough to bring 30 down to 6, yet eight or more are expected.
    EXPECT_GE(rifleman.ai->hits(), 8);
    // The rule is asked once for each hit, neither skipped after a refusal nor asked twice.
    EXPECT_EQ(offered.size(), static_cast<std::size_t>(rifleman.ai->hits()));
    for (float d : offered) EXPECT_FLOAT_EQ(d, 8);
    // 30, 22, 14, 6; then the rule refuses every hit.
    EXPECT_FLOAT_EQ(player->hitPoints, 6);
}

TEST_F(AiTest, AccuracyFallsWithDistanceAndThePlayersMovement) {
    struct Case {
        float distance;
        float player_speed;
        float min_ratio, max_ratio;
    };
    // accuracy 0.9 point blank, 0.3 at 40 m; running halves it.
    const Case cases[] = {{4, 0, 0.78f, 0.98f}, {36, 0, 0.22f, 0.5f}, {4, 6, 0.32f, 0.58f}};
    for (const Case& c : cases) {
        EnemyParts rifleman;
        scene([&](Engine& e) {
            floor(e, 50);
            make_player(e, {0, 0, c.distance});
            rifleman = make_enemy(e, {0, 0, 0});
            // The far case stands at 36, so the range has to reach beyond it. It is also the 40 at
            // which the lower accuracy is meant to hold.
            rifleman.ai->attackRange = 40;
            rifleman.ai->accuracy = 0.9f;
            rifleman.ai->accuracyAtRange = 0.3f;
            rifleman.ai->movingPenalty = 0.5f;
            rifleman.ai->attackInterval = 0.1f;
            rifleman.nav->set_enabled(false);  // stands its ground
        });
        frames(2);
        rifleman.ai->Alert();
        // The player strafes sideways across the enemy's view at the given speed.
        float x = 0, dir = 1;
        // Thirty seconds of frames. At one shot per 0.1 s that is up to about 300 shots, twice
        // what the check below asks for.
        for (int i = 0; i < static_cast<int>(30 / dt); ++i) {
            x += dir * c.player_speed * static_cast<float>(dt);
            // The turn comes just after x has passed 1. The next step has the same length and
            // brings it back inside, so the direction does not flip again at once. With speed 0, x
            // stays at 0.
            if (std::abs(x) > 1.0f) dir = -dir;
            // The enemy is told of the speed in no other way: it shows only in the position
            // changing from frame to frame, so the move has to come before the frame is run.
            player->transform().set_position({x, 0, c.distance});
            frames(1);
        }
        // Enough shots to make the ratio steady, and never a division by zero. For a chance of
        // 0.42 and 150 shots the spread is about sqrt(0.42 × 0.58 / 150) = 0.04, while the nearer
        // limit is 0.1 away.
        ASSERT_GT(rifleman.ai->attacks(), 150);
        const float ratio = static_cast<float>(rifleman.ai->hits()) / static_cast<float>(rifleman.ai->attacks());
        EXPECT_GE(ratio, c.min_ratio) << "distance " << c.distance << " speed " << c.player_speed;
        EXPECT_LE(ratio, c.max_ratio) << "distance " << c.distance << " speed " << c.player_speed;
    }
}

TEST_F(AiTest, AShotShowsItsFlashAndTracer) {
    EnemyParts rifleman;
    GameObject* flash = nullptr;
    Transform* tracer = nullptr;
    scene([&](Engine& e) {
        floor(e);
        make_player(e, {0, 0, 20});
        rifleman = make_enemy(e, {0, 0, 0});
        flash = &e.create_object("Flash", &rifleman.root->transform());
        tracer = &e.create_object("Tracer", &rifleman.root->transform()).transform();
        rifleman.ai->muzzleFlash = flash;
        rifleman.ai->tracer = tracer;
        // Over the 20 units to the player this makes a flight of about 20 / 200 = 0.1 s, long
        // enough to be sampled in two frames and short enough to end within the few frames run
        // below.
        rifleman.ai->tracerSpeed = 200;
        rifleman.ai->accuracy = rifleman.ai->accuracyAtRange = 1;
    });
    frames(2);
    // The scene creates both objects without hiding them; they must be off by now, or the check
    // after the shot would prove nothing.
    EXPECT_FALSE(flash->active_self());
    EXPECT_FALSE(tracer->game_object().active_self());
    rifleman.ai->Alert();
    ASSERT_TRUE(run_until([&] { return rifleman.ai->attacks() > 0; }, 2));
    EXPECT_TRUE(flash->active_self());
    EXPECT_TRUE(tracer->game_object().active_self());
    // One frame first, so that both positions are taken in flight and the difference is one
    // frame's travel.
    frames(1);
    const float z1 = tracer->position().z;
    frames(1);
    EXPECT_NEAR(tracer->position().z - z1, 200 * dt, 0.5f) << "it flies towards the player";
    // Seven frames have now run since the shot was noticed, and the flight of about 0.1 s is over.
    frames(5);
    EXPECT_FALSE(flash->active_self());
    EXPECT_FALSE(tracer->game_object().active_self()) << "arrived after 20 m";
}

TEST_F(AiTest, AHurtRiflemanTakesCoverOutOfSightThenFightsAgain) {
    EnemyParts rifleman;
    scene([&](Engine& e) {
        floor(e);
        // A crate to its left hides a spot from the player.
        wall(e, {-4, 1}, {-2, 2});
        // In line with the middle of the crate, which spans x from -4 to -2. The ground behind it,
        // around x = -3 and z below 1, is then hidden from the player.
        make_player(e, {-3, 0, 15});
        rifleman = make_enemy(e, {0, 0, 0});
        rifleman.ai->takesCover = true;
        rifleman.ai->coverTime = 2;
        rifleman.ai->coverCooldown = 5;
        rifleman.ai->animator = rifleman.root->add_component<AnimationController>();
        rifleman.ai->animator->graph = enemy_graph();
    });
    frames(2);
    rifleman.torso->DamageByPlayer(10);
    // No frame has run since the hit: the decision to take cover is made inside the damage call. A
    // torso hit of 10 leaves the enemy well alive.
    EXPECT_EQ(rifleman.ai->state(), AiState::cover);
    ASSERT_TRUE(run_until([&] { return rifleman.ai->animator->get_bool("Cover"); }, 5));
    // Read once the cover pose is on, which the test takes as having arrived. Earlier it would be
    // a point on the way.
    const Vec3 spot = rifleman.root->transform().position();
    EXPECT_FALSE(ai().line_clear(spot + Vec3(0, rifleman.ai->eyeHeight, 0), ai().player_chest(), 1u,
                                 &rifleman.root->transform(), &player->transform()))
        << "the spot is out of the player's sight";
    // attacks() is a running total and may already be above zero, so the checks below compare with
    // this count.
    const int shots = rifleman.ai->attacks();
    // Shorter than the cover time of 2 s, so the enemy is still hidden. The next wait adds up to 1
    // s, which passes the 2 s mark.
    seconds(1.5);
    EXPECT_EQ(rifleman.ai->attacks(), shots) << "no shots from cover";
    ASSERT_TRUE(run_until([&] { return !rifleman.ai->animator->get_bool("Cover"); }, 1));
    EXPECT_NE(rifleman.ai->state(), AiState::cover);
    ASSERT_TRUE(run_until([&] { return rifleman.ai->attacks() > shots; }, 10)) << "it comes out and fights";
    // Hit again within the cool-down, it stays out.
    rifleman.torso->DamageByPlayer(10);
    EXPECT_NE(rifleman.ai->state(), AiState::cover);
}

TEST_F(AiTest, ASniperHoldsItsPostAndAZombieOffTheMeshStandsAndFights) {
    EnemyParts sniper, stray;
    GameObject* post = nullptr;
    // Created before the scene, so that a message written while loading is counted as well.
    LogCapture log;
    scene([&](Engine& e) {
        floor(e, 20);
        make_player(e, {0, 0, 15});
        post = &e.create_object("Post");
        post->transform().set_position({5, 0, 0});
        sniper = make_enemy(e, {0, 0, 0}, 0, "Sniper");
        sniper.ai->holdPosition = true;
        // The post is 5 units from where the sniper starts; standing still can't satisfy the 0.8
        // limit below.
        sniper.ai->keyPoint = &post->transform();
        sniper.ai->attackRange = 60;
        // Far outside the floor, with the player in reach.
        stray = make_enemy(e, {0, 0, 40}, 180, "Stray", AiAttackKind::melee);
        // The stray is 25 from the player, so with a range of 30 it can strike without taking a
        // step.
        stray.ai->attackRange = 30;
    });
    frames(2);
    sniper.ai->Alert();
    stray.ai->Alert();
    seconds(6);
    EXPECT_LT(flat_distance(sniper.root->transform().position(), post->transform().position()), 0.8f)
        << "it walks to its post and stays";
    EXPECT_GT(sniper.ai->attacks(), 0);
    // It is off the mesh for the whole run, yet the message comes once and not with every frame.
    EXPECT_EQ(log.count("'Stray'"), 1) << "one line";
    EXPECT_GT(stray.ai->hits(), 0);
    // Exactly the starting value: it fights where it stands and makes no move along z.
    EXPECT_FLOAT_EQ(stray.root->transform().position().z, 40);
}

TEST_F(AiTest, AnIdleEnemyGoesToItsKeyPointAndFollowsItsMarker) {
    EnemyParts guard, walker;
    GameObject *point = nullptr, *marker = nullptr;
    scene([&](Engine& e) {
        floor(e);
        point = &e.create_object("Key point");
        point->transform().set_position({-6, 0, 4});
        // A yaw of 90 turns forward from +z to +x, hence the check on forward().x. The limit of
        // 0.95 allows about 18 degrees of error.
        point->transform().set_euler_angles({0, 90, 0});
        marker = &e.create_object("Marker");
        marker->transform().set_position({6, 0, 0});
        guard = make_enemy(e, {0, 0, 0}, 0, "Guard");
        guard.ai->keyPoint = &point->transform();
        walker = make_enemy(e, {3, 0, -5}, 0, "Walker");
        // No player is made in this scene, so there is nobody to see and both enemies stay with
        // their idle behaviour.
        walker.ai->destination = &marker->transform();
    });
    seconds(6);
    EXPECT_LT(flat_distance(guard.root->transform().position(), {-6, 0, 4}), 0.6f);
    EXPECT_GT(guard.root->transform().forward().x, 0.95f) << "it faces the way the key point faces";
    EXPECT_LT(flat_distance(walker.root->transform().position(), {6, 0, 0}), 0.6f);
    // The marker hops; the walker follows.
    marker->transform().set_position({6, 0, 10});
    seconds(6);
    EXPECT_LT(flat_distance(walker.root->transform().position(), {6, 0, 10}), 0.6f);
    // A new key point from code (the cover switch does this).
    guard.ai->SetKeyPoint(marker);
    seconds(8);
    // The walker already stands at the marker, so the guard may have to stop beside it. That is
    // why this limit is wider than the 0.6 used above.
    EXPECT_LT(flat_distance(guard.root->transform().position(), {6, 0, 10}), 1.5f);
}

TEST_F(AiTest, SteadyFramesOfFightingEnemiesAllocateNothing) {
    std::vector<EnemyParts> enemies;
    scene([&](Engine& e) {
        floor(e, 40);
        wall(e, {-10, 5}, {10, 6});
        make_player(e, {0, 0, 20});
        // Twenty enemies in a row, from x = -19 to 19. Indices 0, 3, ... 18 are melee, which makes
        // seven of them and thirteen ranged.
        for (int i = 0; i < 20; ++i)
            enemies.push_back(make_enemy(e, {-19.0f + 2.0f * static_cast<float>(i), 0, -10}, 0, "Enemy",
                                         i % 3 == 0 ? AiAttackKind::melee : AiAttackKind::ranged));
    });
    // Every second enemy is alerted by hand, melee and ranged among them; the others are left to
    // their own senses, so the count covers a mixture of behaviour.
    for (std::size_t i = 0; i < enemies.size(); i += 2) enemies[i].ai->Alert();
    // The warm-up takes the allocations of the start, such as buffers growing to their size, out
    // of the measured part.
    seconds(3);
    // A running total, so only the difference matters. Nothing but the frames may come between the
    // two readings, or its allocations would be counted too.
    const std::uint64_t before = allocation_count();
    frames(100);
    EXPECT_EQ(allocation_count() - before, 0u);
}

TEST_F(AiTest, ARiflemanHoldsFireWhileItsCoverPoseIsOn) {
    EnemyParts rifleman;
    scene([&](Engine& e) {
        floor(e);
        make_player(e, {0, 0, 10});
        rifleman = make_enemy(e, {0, 0, 0});
        rifleman.ai->animator = rifleman.root->add_component<AnimationController>();
        rifleman.ai->animator->graph = enemy_graph();
    });
    frames(2);
    // A cover switch of the level puts the enemy in its cover pose.
    rifleman.ai->animator->set_bool("Cover", true);
    rifleman.ai->Alert();
    seconds(2);
    // The player is in plain view at 10 units for these two seconds. The shots after the pose is
    // cleared show that nothing else was stopping it.
    EXPECT_EQ(rifleman.ai->attacks(), 0);
    rifleman.ai->animator->set_bool("Cover", false);
    seconds(1);
    EXPECT_GT(rifleman.ai->attacks(), 0);
}
