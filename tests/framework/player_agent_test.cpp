#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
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
    body->ApplyDamage(30);
    EXPECT_FLOAT_EQ(body->hitPoints, -10.f);
}

TEST_F(PlayerAgentTest, TheRuleDecidesEveryHitExceptWhileInvulnerable) {
    struct Hit {
        float hp_before;
        float damage;
    };
    std::vector<Hit> seen;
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
    GameObject* copy = engine.instantiate(body->game_object());
    auto* other = copy->get_component<PlayerAgent>();
    ASSERT_NE(other, nullptr);
    EXPECT_FLOAT_EQ(other->hitPoints, 112.5f);
    EXPECT_TRUE(other->has_damage_rule());
    other->ApplyDamage(2.5f);
    EXPECT_EQ(asked, 2);
}
