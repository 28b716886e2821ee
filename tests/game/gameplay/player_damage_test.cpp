// The mission's rule on the player's body: damage, the health offer and failure.
#include <gtest/gtest.h>

#include <vector>

#include "engine/device/device_settings.h"
#include "game/gameplay/player_damage_rule.h"
#include "gameplay_fixture.h"

using namespace vt;
using namespace vt::game;
using vt::game::test::GameplayTest;

// Sends hits to the player's body and checks the rule that stands before them: a body already
// below ten hit points does not take the next hit, which brings up the health offer with a
// connection and fails the mission without one. The points before the hit decide, not those after
// it. The later tests follow the offer to its refill or to giving up, then the rule after the
// mission's end, on late bodies and with no manager.
TEST_F(GameplayTest, BelowTenHitPointsTheNextHitOffersHealthWithAConnectionAndFailsWithout) {
    struct Case {
        float hit_points;
        bool online;
        std::vector<float> hits;
        float after;
        const char* panel;
    } cases[] = {
        {12, true, {30}, -18, ""},   {12, true, {30, 5}, -18, "3"}, {12, false, {30, 5}, -18, "2"},
        {9, true, {5}, 9, "3"},      {9, false, {5}, 9, "2"},       {10, false, {5}, 5, ""},
        {0, true, {1}, 0, "3"},      {-4, false, {1}, -4, "2"},     {50, false, {20, 20, 20}, -10, ""},
    };
    // With 12 points a hit of 30 lands and leaves -18 with no panel; the 5 after it is withheld
    // and opens the panel. Exactly 10 is not below the limit, so 50 hit by 20 three times goes 30,
    // 10, -10 without a panel.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hit_points << (c.online ? " online" : " offline"));
        device_settings().reachability = c.online ? NetworkReachability::via_carrier : NetworkReachability::not_reachable;
        engine.time().set_time_scale(1.f);  // the last case's offer froze it
        play(2);
        body()->hitPoints = c.hit_points;
        for (float h : c.hits) body()->ApplyDamage(h);
        EXPECT_FLOAT_EQ(body()->hitPoints, c.after);
        EXPECT_EQ(panels(), c.panel);
        EXPECT_EQ(gm()->GameDone, !c.online && std::string(c.panel) == "2");
        // The offer holds the world still; a failure lets it run on to its results.
        EXPECT_EQ(engine.time().time_scale(), std::string(c.panel) == "3" ? 0.f : 1.f);
    }
}

TEST_F(GameplayTest, TheHealthOfferRefillsTheBodyAndGivesTheControlsBack) {
    // Stored outright so that the sound expected back after GiveHealth does not depend on how a
    // missing key is read.
    store().set_string(keys::Audio, "On");
    play(2);
    body()->hitPoints = 9;
    body()->ApplyDamage(5);
    EXPECT_FALSE(cross_hair_shown());
    EXPECT_TRUE(audio::paused());
    gm()->GiveHealth();
    EXPECT_EQ(body()->hitPoints, 120.f);
    EXPECT_TRUE(cross_hair_shown());
    EXPECT_FALSE(audio::paused());
    EXPECT_EQ(panels(), "");  // the offer goes with the refill
    EXPECT_EQ(engine.time().time_scale(), 1.f);
    // At 120 the body is above the limit again, so this hit lands in full.
    body()->ApplyDamage(5);
    EXPECT_EQ(body()->hitPoints, 115.f);
}

TEST_F(GameplayTest, WhileTheHealthOfferIsUpTheWorldStandsStillAndGivingUpFailsWithItsResults) {
    play(2);
    body()->hitPoints = 9;
    body()->ApplyDamage(5);
    ASSERT_EQ(panels(), "3");
    // The exact clock is compared for equality, so even one frame of game time during the offer
    // would fail the test.
    const double before = engine.time().time_exact();
    seconds(2);
    EXPECT_EQ(engine.time().time_exact(), before);  // no game time passes: enemies, routines and guns rest
    EXPECT_EQ(panels(), "3");

    gm()->GameFailed();  // the offer's "GIVE UP"
    EXPECT_EQ(panels(), "2");
    EXPECT_EQ(engine.time().time_scale(), 1.f);
    seconds(3);
    EXPECT_TRUE(stats_panel()->active_self());
}

TEST_F(GameplayTest, AfterTheMissionEndsThePlayerTakesNoDamage) {
    play(2);
    gm()->GameComplete();
    body()->ApplyDamage(30);
    // Three points would bring up the offer or a failure during play; after the end the hit is
    // dropped and neither panel appears.
    body()->hitPoints = 3;
    body()->ApplyDamage(30);
    EXPECT_EQ(body()->hitPoints, 3.f);
    EXPECT_EQ(panels(), "");
}

TEST_F(GameplayTest, BodiesSpawnedOrActivatedAfterTheManagerStartedFollowTheRuleAndOutsideAMissionDamageIsPlain) {
    play(2);
    device_settings().reachability = NetworkReachability::not_reachable;
    GameObject& spawned = engine.create_object("Spawned body");
    auto* late = spawned.add_component<PlayerAgent>();
    late->hitPoints = 5;
    late->ApplyDamage(1);
    EXPECT_EQ(late->hitPoints, 5.f);
    EXPECT_TRUE(gm()->GameDone);

    // The failure above ended that mission, so a new one is loaded with a manager that is not yet
    // done.
    engine.load_scene_now(0);
    engine.load_scene_now(3);
    GameObject& held_back = engine.create_object("Respawned body");
    held_back.set_active(false);
    auto* respawned = held_back.add_component<PlayerAgent>();
    // The manager runs for two frames while the body is inactive, so the rule must reach a body
    // activated later.
    frames(2);
    held_back.set_active(true);
    device_settings().reachability = NetworkReachability::via_carrier;
    respawned->hitPoints = 9;
    respawned->ApplyDamage(4);
    EXPECT_EQ(respawned->hitPoints, 9.f);
    EXPECT_EQ(panels(), "3");

    // With no manager the limit does not apply: 5 minus 8 lands as -3.
    engine.load_scene_now(1);  // the menu: no manager
    auto* loose = engine.create_object("Body").add_component<PlayerAgent>();
    loose->hitPoints = 5;
    loose->ApplyDamage(8);
    EXPECT_EQ(loose->hitPoints, -3.f);
}
