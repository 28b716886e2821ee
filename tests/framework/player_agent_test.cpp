/*
 * Checks how PlayerAgent turns damage calls into lost hit points and how its bullet time steers
 * the engine's time scale. The fixture loads one bare agent, so the tests drive its fields, hooks
 * and damage calls directly and step frames only where time matters. Together the damage tests fix
 * the order of a hit: it is counted and reported to the health-lost hook, then, unless the agent
 * is invulnerable, the rule is asked, and hit points drop only if the rule returns true.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "framework/player_agent.h"
#include "support/engine_fixture.h"

using namespace vt;

namespace {

class PlayerAgentTest : public test::EngineTest {
protected:
    PlayerAgent* body = nullptr;
    void SetUp() override {
        load([&](Scene&, Engine& e) { body = e.create_object("Player").add_component<PlayerAgent>(); });
    }
};

}  // namespace

TEST_F(PlayerAgentTest, WithoutARuleDamageIsSubtractedPastZero) {
    EXPECT_EQ(body->hitPoints, 120.f);
    body->ApplyDamage(100);
    // The first hit leaves 120 - 100 = 20 and this one 20 - 30 = -10: without a rule nothing stops
    // at zero.
    body->ApplyDamage(30);
    EXPECT_FLOAT_EQ(body->hitPoints, -10.f);
}

TEST_F(PlayerAgentTest, TheRuleDecidesEveryHitExceptWhileInvulnerable) {
    struct Hit {
        float hp_before;
        float damage;
    };
    std::vector<Hit> seen;
    // Captured by reference, so flipping it later changes the rule's answer without setting the
    // rule again.
    bool subtract = false;
    body->set_damage_rule([&](PlayerAgent& b, float damage) {
        seen.push_back({b.hitPoints, damage});
        return subtract;
    });
    body->ApplyDamage(20);
    EXPECT_EQ(body->hitPoints, 120.f);
    subtract = true;
    body->ApplyDamage(20);
    EXPECT_EQ(body->hitPoints, 100.f);
    body->invulnerable = true;
    body->ApplyDamage(50);
    EXPECT_EQ(body->hitPoints, 100.f);
    ASSERT_EQ(seen.size(), 2u);  // the invulnerable hit never reached the rule
    // The rule runs before the subtraction and the first hit was refused, so the second still sees
    // the full 120.
    EXPECT_EQ(seen[1].hp_before, 120.f);
    EXPECT_EQ(seen[1].damage, 20.f);
}

TEST_F(PlayerAgentTest, DamageArrivesByNameAndCopiesKeepTheRule) {
    int asked = 0;
    body->set_damage_rule([&](PlayerAgent&, float) {
        ++asked;
        return true;
    });
    body->game_object().send_message("ApplyDamage", 7.5f);
    EXPECT_FLOAT_EQ(body->hitPoints, 112.5f);
    // Copied after one hit, so the copy starts at 112.5. Both rules share the captured counter,
    // which is why one hit on each agent brings it to 2.
    GameObject* copy = engine.instantiate(body->game_object());
    auto* other = copy->get_component<PlayerAgent>();
    ASSERT_NE(other, nullptr);
    EXPECT_FLOAT_EQ(other->hitPoints, 112.5f);
    EXPECT_TRUE(other->has_damage_rule());
    other->ApplyDamage(2.5f);
    EXPECT_EQ(asked, 2);
}

TEST_F(PlayerAgentTest, EveryHitIsCountedBeforeTheRuleAndReportsItsAttacker) {
    std::vector<std::string> order;
    body->set_health_lost_hook([&](PlayerAgent& b, float damage) {
        order.push_back(fmt::format("lost {} total {}", damage, b.TotalHealthLost));
    });
    body->set_damage_rule([&](PlayerAgent& b, float damage) {
        order.push_back(fmt::format("rule {} hp {}", damage, b.hitPoints));
        return b.hitPoints >= 10;  // a rule with a threshold, as the game's
    });
    Vec3 seen_dir{0.f};
    body->set_hurt_hook([&](PlayerAgent&, const Vec3& dir, float) { seen_dir = dir; });

    body->ApplyDamageFrom(115, Vec3(10.f, 3.f, 0.f));  // attacker to the right, above
    // 120 passes the threshold, so 120 - 115 = 5 is left; the next hit finds 5, under 10, and
    // takes nothing.
    EXPECT_FLOAT_EQ(body->hitPoints, 5.f);
    // The hook gets a flat unit direction: (10, 3, 0) loses its height and becomes (1, 0, 0).
    EXPECT_NEAR(seen_dir.x, 1.f, 1e-5f);
    EXPECT_NEAR(seen_dir.y, 0.f, 1e-5f);
    body->ApplyDamageFrom(20, Vec3(0.f, 0.f, -4.f));  // below 10: the rule refuses
    EXPECT_FLOAT_EQ(body->hitPoints, 5.f);
    EXPECT_NEAR(seen_dir.z, -1.f, 1e-5f);
    body->invulnerable = true;
    body->ApplyDamage(7);  // counted, never reaches the rule
    // 115 + 20 + 7 = 142: the refused hit and the invulnerable one both count as health lost.
    EXPECT_FLOAT_EQ(body->TotalHealthLost, 142.f);
    EXPECT_EQ(order, (std::vector<std::string>{"lost 115 total 115", "rule 115 hp 120", "lost 20 total 135",
                                               "rule 20 hp 5", "lost 7 total 142"}));

    LogCapture cap;
    // NaN and negative damage are turned away before the counting, each with its own log line, so
    // the total stays at 142.
    body->ApplyDamage(NAN);
    body->ApplyDamageFrom(-5, Vec3(0.f));
    EXPECT_EQ(cap.count("refused a damage"), 2);
    EXPECT_FLOAT_EQ(body->TotalHealthLost, 142.f);
}

TEST_F(PlayerAgentTest, BulletTimeApproachesItsSpeedAndEndsWhenCleared) {
    auto scale = [&] { return engine.time().time_scale(); };
    body->bulletTimeSpeed = 0.25f;
    body->bulletTime = true;
    frames(3);  // 0.05 s: well on the way, not there
    EXPECT_LT(scale(), 0.7f);
    EXPECT_GT(scale(), 0.25f);
    frames(7);  // about 0.17 s in all
    EXPECT_NEAR(scale(), 0.25f, 0.02f);
    body->bulletTimeSpeed = 0.1f;  // the speed may change during the episode
    frames(12);
    EXPECT_NEAR(scale(), 0.1f, 0.01f);

    body->bulletTime = false;
    frames(12);
    // Compared with 1 exactly: the return has to finish, or the steering would go on and pull at
    // the 0.5 set next.
    EXPECT_FLOAT_EQ(scale(), 1.f);
    engine.time().set_time_scale(0.5f);  // someone else's slow motion is left alone
    frames(5);
    EXPECT_FLOAT_EQ(scale(), 0.5f);
    engine.time().set_time_scale(1.f);
}

TEST_F(PlayerAgentTest, BulletTimeNobodyClearsEndsByItselfAndNeverLiftsAPause) {
    auto scale = [&] { return engine.time().time_scale(); };
    body->bulletTime = true;
    frames(30);  // half a second
    EXPECT_TRUE(body->bulletTime);
    engine.time().set_time_scale(0.f);  // the game pauses
    // Two seconds of frames, twice the episode's length, so a clock that ran on during the pause
    // would end it here. Only unpaused frames count: 30 + 20 + 20 = 70, about 1.17 s, which is
    // past the limit.
    frames(120);
    EXPECT_EQ(scale(), 0.f);
    EXPECT_TRUE(body->bulletTime) << "the episode clock ran during the pause";
    engine.time().set_time_scale(1.f);  // resumed: steering goes on
    frames(20);
    EXPECT_NEAR(scale(), body->bulletTimeSpeed, 0.02f);
    frames(20);  // past one real second of unpaused episode
    EXPECT_FALSE(body->bulletTime);
    frames(12);
    EXPECT_FLOAT_EQ(scale(), 1.f);

    body->bulletTimeLength = 0;  // only clearing ends it
    body->bulletTime = true;
    frames(180);
    EXPECT_TRUE(body->bulletTime);
}
