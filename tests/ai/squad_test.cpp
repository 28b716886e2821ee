// Squads: alerted as one, formation while idle, members without a captain.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/squad_captain.h"
#include "ai/squad_follower.h"
#include "ai_fixture.h"

using namespace vt;
using vt::test::AiTest;
using vt::test::EnemyParts;

namespace {

// The order of members matters: index 0 starts at negative x with the -2 offset and index 1 at
// positive x with +2, and the tests pick their expected places by that index.
struct Squad {
    EnemyParts captain;
    std::vector<EnemyParts> members;
    EnemyParts loner;  // a follower without a captain
};

}  // namespace

class SquadTest : public AiTest {
protected:
    Squad squad;

    void SetUp() override {
        AiTest::SetUp();
        // One test calls SetUp again in its own body. Without this reset the new members would be
        // appended behind the old ones, and indexes 0 and 1 would still name enemies of the
        // previous scene.
        squad = Squad{};
        scene([&](Engine& e) {
            floor(e);
            make_player(e, {0, 0, -25});
            squad.captain = make_enemy(e, {0, 0, 0}, 0, "Captain");
            auto* captain = squad.captain.root->add_component<SquadCaptain>();
            for (int i = 0; i < 2; ++i) {
                // The x values come out as -8 and 8. Each member starts 6 to the side of its place
                // and 4 behind it, about 7.2 away, so the formation test cannot pass unless they
                // walk.
                EnemyParts m = make_enemy(e, {-8.0f + 16.0f * static_cast<float>(i), 0, -6}, 0, "Member");
                auto* f = m.root->add_component<SquadFollower>();
                f->formationOffset = {i == 0 ? -2.0f : 2.0f, 0, -2};
                captain->squadMembers.push_back(f);  // their captain is set on its first frame
                squad.members.push_back(m);
            }
            squad.loner = make_enemy(e, {10, 0, 10}, 0, "Loner");
            squad.loner.root->add_component<SquadFollower>();
        });
    }
};

TEST_F(SquadTest, IdleMembersKeepTheirPlaceInTheFormation) {
    seconds(6);
    const Transform& c = squad.captain.root->transform();
    for (std::size_t i = 0; i < 2; ++i) {
        // The place is taken from where the captain is now, with the offset added along the world
        // axes.
        const Vec3 expected = c.position() + Vec3(i == 0 ? -2.0f : 2.0f, 0, -2);
        EXPECT_LT(glm::distance(squad.members[i].root->transform().position(), expected), 1.1f) << "member " << i;
    }
    EXPECT_FLOAT_EQ(squad.loner.root->transform().position().x, 10) << "no captain: it stays";
}

TEST_F(SquadTest, AnAlertedMemberOrCaptainAlertsTheWholeSquadAndNobodyElse) {
    for (const int first : {0, 1, 2}) {  // the captain, then either member
        // The first pass uses the scene the fixture has just built. Later passes need a new one,
        // or the squad would still be alerted from the pass before.
        if (first > 0) SetUp();
        frames(2);
        AiBase* alerted = first == 0 ? squad.captain.ai : squad.members[static_cast<std::size_t>(first - 1)].ai;
        alerted->Alert();
        EXPECT_TRUE(squad.captain.ai->alerted()) << first;
        for (const EnemyParts& m : squad.members) EXPECT_TRUE(m.ai->alerted()) << first;
        EXPECT_FALSE(squad.loner.ai->alerted()) << first;
    }
    // The loner alerted on its own alerts nobody.
    SetUp();
    frames(2);
    squad.loner.ai->Alert();
    EXPECT_FALSE(squad.captain.ai->alerted());
}
