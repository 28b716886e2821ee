// Hit boxes and health: the three damage entries with their multipliers and reports, death once,
// the body's removal, and the hooks a game puts its rules on (here test rules in the shape of the
// game's: headshots, the slow-motion death outside still missions, long-range kills).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai_fixture.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"

using namespace vt;
using vt::test::AiTest;
using vt::test::EnemyParts;

namespace {

// The game's rules in small: head hits counted, bullet time on a killing head hit unless the mode
// is 2, kills at 15 units or more counted and the third one completing "challenge 1".
struct TestRules {
    // Compared only with 2; any other value lets the slow motion start.
    int mode = 0;
    int headshots = 0;
    int long_range_kills = 0;
    bool completed = false;
    std::vector<std::string> trace;  // what the hooks saw, in order

    // The hooks keep a pointer to this object, so it must live as long as damage can still be
    // dealt. They are assigned and not added, so attaching another set of rules replaces this one.
    void attach(AiSystem& kit) {
        // Runs after the damage has been taken off, so the trace shows what is left. Both numbers
        // are cut to whole ones, 47.5 becoming 47, which is why the tests use damage that scales
        // to whole numbers.
        kit.hooks.player_hit = [this](AiHitBox& box, float scaled) {
            AiHealth* h = box.enemy_health();
            trace.push_back("hit " + box.game_object().name() + " " + std::to_string(static_cast<int>(scaled)) +
                            " left " + std::to_string(static_cast<int>(h->hit_points())));
            if (box.isHeadBox) ++headshots;
            // Asked for on every head hit, killing or not. The health decides whether it applies:
            // a head hit that leaves the enemy alive does not start bullet time.
            if (box.isHeadBox && mode != 2) h->StartSlowMotionDeath();
        };
        kit.hooks.died = [this](AiHealth& h, float distance) {
            trace.push_back("died " + h.game_object().name());
            // The limit itself counts: 15 is long range and 14.9 is not. Once completed is set,
            // nothing here clears it.
            if (distance >= 15.0f) ++long_range_kills;
            if (long_range_kills >= 3) completed = true;
        };
    }
};

}  // namespace

TEST_F(AiTest, EachEntryScalesByTheBoxAndOnlyThePlayersEntriesReport) {
    struct Case {
        const char* entry;
        const char* box;
        float expected_left;
        bool reported;
    };
    // 100 hit points; 10 damage; head × 2, torso × 1, leg × 0.5.
    const Case cases[] = {
        {"plain", "Head", 80, false},        {"player", "Head", 80, true},   {"player", "Torso", 90, true},
        {"player", "Leg", 95, true},         {"force", "Torso", 90, true},
    };
    for (const Case& c : cases) {
        EnemyParts enemy;
        TestRules rules;
        scene([&](Engine& e) {
            floor(e);
            make_player(e, {0, 0, -10});
            enemy = make_enemy(e, {0, 0, 0});
        });
        rules.attach(ai());
        // Any name other than "Head" or "Torso" ends up as the leg, so a new box in the table
        // needs a branch of its own.
        AiHitBox* box = std::string(c.box) == "Head" ? enemy.head : std::string(c.box) == "Torso" ? enemy.torso : enemy.leg;
        const std::string entry = c.entry;
        if (entry == "plain") box->Damage(10);
        if (entry == "player") box->DamageByPlayer(10);
        if (entry == "force") box->DamageWithForce(10, {0, 0, 1}, 50);
        EXPECT_FLOAT_EQ(enemy.health->hit_points(), c.expected_left) << c.entry << " " << c.box;
        EXPECT_EQ(rules.trace.size(), c.reported ? 1u : 0u) << c.entry << " " << c.box;
        if (c.reported) {
            // Reported after the damage reached the health.
            const int scaled = static_cast<int>(100 - c.expected_left);
            EXPECT_EQ(rules.trace[0], std::string("hit ") + c.box + " " + std::to_string(scaled) + " left " +
                                          std::to_string(static_cast<int>(c.expected_left)));
        }
        // Checked for the plain entry too: it sends no report, but it still alerts.
        EXPECT_TRUE(enemy.ai->alerted()) << "every hit alerts";
    }
}

TEST_F(AiTest, AKillingHeadShotStartsTheSlowMotionDeathExceptInMode2) {
    for (const int mode : {0, 1, 2, 3}) {
        EnemyParts enemy;
        TestRules rules;
        rules.mode = mode;
        scene([&](Engine& e) {
            floor(e);
            make_player(e, {0, 0, -10});
            enemy = make_enemy(e, {0, 0, 0});
        });
        rules.attach(ai());
        enemy.head->DamageByPlayer(20);  // a head hit that does not kill: counted, no slow motion
        EXPECT_EQ(rules.headshots, 1);
        EXPECT_FALSE(player->bulletTime);
        // 50 × 2 = 100 against the 60 left. The hit points stop at 0 instead of going to -40, as
        // the last trace entry shows.
        enemy.head->DamageByPlayer(50);
        EXPECT_TRUE(enemy.health->dead());
        EXPECT_EQ(rules.headshots, 2);
        EXPECT_EQ(player->bulletTime, mode != 2) << "mode " << mode;
        // The order matters: the death is handled inside the damage, so "died" comes before the
        // report of the hit that caused it. A player_hit hook therefore finds the enemy already
        // dead on a killing hit.
        const std::vector<std::string> expected = {"hit Head 40 left 60", "died Enemy", "hit Head 100 left 0"};
        EXPECT_EQ(rules.trace, expected) << "mode " << mode;
    }
}

TEST_F(AiTest, DeathComesOnceEvenWhenHitTwiceInAFrame) {
    EnemyParts enemy;
    TestRules rules;
    int events = 0;
    scene([&](Engine& e) {
        floor(e);
        make_player(e, {0, 0, -10});
        enemy = make_enemy(e, {0, 0, 0});
        enemy.health->set_hit_points(30);
        // The waits below fall on either side of this delay: 1.4 s is still before it, 1.6 s is
        // after.
        enemy.health->bodyRemovalDelay = 1.5f;
        enemy.health->onDeath.add_listener([&] {
            ++events;
            // The agent and its navigation agent have already stopped when the event runs.
            EXPECT_TRUE(enemy.ai->dead());
            EXPECT_FALSE(enemy.nav->enabled());
        });
    });
    rules.attach(ai());
    frames(2);
    enemy.torso->DamageByPlayer(40);
    // On a live enemy this would add a head shot, so the zero checked below shows that the report
    // is dropped and not merely that the death is not repeated.
    enemy.head->DamageByPlayer(40);  // the same frame: already dead
    // Goes straight to the health, past the boxes, so the guard against a second death must lie in
    // the health itself.
    enemy.health->Damage(500);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(std::count(rules.trace.begin(), rules.trace.end(), "died Enemy"), 1);
    EXPECT_EQ(rules.headshots, 0) << "a hit on a dead enemy is not reported";
    EXPECT_EQ(enemy.ai->state(), AiState::dead);
    const Vec3 at = enemy.root->transform().position();
    // Turns false once the object is destroyed, so it can be tested after the removal, when a
    // plain pointer could not.
    Ref<GameObject> body = enemy.root;
    seconds(1.4);
    ASSERT_TRUE(body) << "the body stays for its removal delay";
    EXPECT_EQ(body->transform().position(), at) << "dead enemies do not move";
    seconds(0.2);
    EXPECT_FALSE(body);
}

TEST_F(AiTest, KillsAt15UnitsOrMoreCountAsLongRangeAndTheThirdCompletes) {
    struct Kill {
        float distance;
        int long_range_after;
        bool completed_after;
    };
    // Two at 20, one at 14.9 (not long), then one at exactly 15.
    const Kill kills[] = {{20, 1, false}, {20, 2, false}, {14.9f, 2, false}, {15, 3, true}};
    std::vector<EnemyParts> enemies;
    TestRules rules;
    scene([&](Engine& e) {
        floor(e, 40);
        make_player(e, {0, 0, 0});
        for (std::size_t i = 0; i < 4; ++i) {
            // Steps of 1.5 radians spread the four around the player while keeping each at its own
            // distance: i = 2 gives an angle of 3 and a place near (2.1, 0, -14.75), which is 14.9
            // away.
            const float a = static_cast<float>(i) * 1.5f;
            enemies.push_back(make_enemy(e, {kills[i].distance * std::sin(a), 0, kills[i].distance * std::cos(a)}));
            // A step towards the player would change the distances that the table relies on.
            enemies.back().nav->set_enabled(false);  // they stand where they are
        }
    });
    rules.attach(ai());
    for (std::size_t i = 0; i < 4; ++i) {
        // Dealt to the health directly, without a box or a report; the death hook still gets the
        // distance.
        enemies[i].health->Damage(1000);
        EXPECT_EQ(rules.long_range_kills, kills[i].long_range_after) << "kill " << i;
        EXPECT_EQ(rules.completed, kills[i].completed_after) << "kill " << i;
    }
}

TEST_F(AiTest, ARagdollDeathGivesTheBoxesLooseBodies) {
    EnemyParts enemy;
    scene([&](Engine& e) {
        floor(e);
        make_player(e, {0, 0, -10});
        enemy = make_enemy(e, {0, 0, 0});
        enemy.health->ragdoll = true;
    });
    frames(2);
    // 500 is far above the 100 hit points, so this one shot kills and also gives the push along
    // +z.
    enemy.torso->DamageWithForce(500, {0, 0, 1}, 20);
    for (AiHitBox* box : {enemy.head, enemy.torso, enemy.leg}) {
        RigidBody* b = box->game_object().get_component<RigidBody>();
        ASSERT_NE(b, nullptr);
        // A kinematic body would stay where it is put; the boxes must be moved by the simulation
        // to fall.
        EXPECT_FALSE(b->is_kinematic());
    }
    // Taken before any frame has run since the death, so it is still the standing height.
    const float head_y = enemy.head->transform().position().y;
    seconds(1);
    EXPECT_LT(enemy.head->transform().position().y, head_y - 0.5f) << "the body falls";
    EXPECT_GT(enemy.torso->transform().position().z, 0.1f) << "pushed along the shot";
}

TEST_F(AiTest, BadHitPointsAndMultipliersAreRefused) {
    struct Case {
        float value;
        bool kept;
    };
    const Case cases[] = {{0, true}, {250, true}, {-1, false}, {std::numeric_limits<float>::infinity(), false},
                          {std::numeric_limits<float>::quiet_NaN(), false}};
    // Both stand alone, without a scene or an owner: the setters do their checks without either.
    AiHealth health;
    AiHitBox box;
    for (const Case& c : cases) {
        // 50 and 1.5 appear nowhere in the table, so a value that was refused can't be mistaken
        // for one that was stored.
        health.set_hit_points(50);
        box.set_damage_multiplier(1.5f);
        // Starts after the resets and anew for each case, so it holds only the messages of the two
        // calls that follow.
        LogCapture log;
        health.set_hit_points(c.value);
        box.set_damage_multiplier(c.value);
        // NaN equals nothing, itself included, so for that row the comparison is false in any case
        // and the refusal shows in the log count.
        EXPECT_EQ(health.hit_points() == c.value, c.kept) << c.value;
        EXPECT_EQ(box.damage_multiplier() == c.value, c.kept) << c.value;
        // One message from each of the two setters. Zero is a valid value for both and gives none.
        EXPECT_EQ(log.count("refused"), c.kept ? 0 : 2) << c.value;
    }
}

TEST_F(AiTest, DamageThatIsNotFiniteOrNegativeIsRefused) {
    EnemyParts enemy;
    scene([&](Engine& e) {
        floor(e);
        enemy = make_enemy(e, {0, 0, 0});
    });
    LogCapture log;
    // Three bad values, three messages. The damage of 0 that follows is valid: it adds no message
    // and takes nothing off.
    for (const float bad : {-10.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        enemy.torso->DamageByPlayer(bad);
    enemy.torso->DamageByPlayer(0);
    EXPECT_FLOAT_EQ(enemy.health->hit_points(), 100);
    EXPECT_FALSE(enemy.health->dead());
    EXPECT_EQ(log.count("refused"), 3);
}
