// Set-up on the first frame and at switch-in: clamping of the designer's numbers, the ready step
// and when it is skipped, the pull cancel, and a weapon without a player.
#include <gtest/gtest.h>

#include "engine/animation/animation_controller.h"
#include "engine/core/log.h"
#include "weapon_fixture.h"

using namespace vt;
using namespace vt::game;
using namespace vt::game::test;

namespace {

// A weapon object's animation graph that counts the triggers the weapon fires, one state each.
std::shared_ptr<const AnimationGraph> trigger_graph() {
    auto g = std::make_shared<AnimationGraph>();
    AnimationLayer layer;
    layer.name = "Base";
    // Idle takes index 0, which puts Ready at 1 and Neutral at 2.
    layer.states.push_back({"Idle", {}, 1});
    for (const char* t : {"Ready", "Neutral"}) {
        g->parameters.push_back({t, ParameterType::trigger, 0});
        layer.states.push_back({t, {}, 1});
        AnimationTransition to;
        // The state has to be pushed first, because the transition points at the last index in the
        // list.
        to.to = static_cast<int>(layer.states.size()) - 1;
        to.conditions.push_back({t, ConditionMode::is_set, 0});
        // Lets a trigger enter its state again while that state is already playing.
        to.can_restart = true;
        layer.transitions.push_back(to);
    }
    // The layer is copied here, so states and transitions added to the local one afterwards would
    // not reach the graph.
    g->layers.push_back(layer);
    return g;
}

}  // namespace

class Setup : public WeaponTest {
public:
    // Creates the controller on the first call and returns the same one later, so repeated calls
    // in a test read the same triggers. The weapon takes it in only when InitializeWeapon runs.
    AnimationController* mesh_anim(WeaponBehavior& w) {
        auto* a = w.weaponMesh->get_component<AnimationController>();
        if (!a) {
            a = w.weaponMesh->add_component<AnimationController>();
            a->graph = trigger_graph();
        }
        return a;
    }
};

// The first weapon exceeds each limit: a reserve of 1500 is cut to 999, and a clip of 45 and a
// load of 50 are both cut to the clip size of 30. The second one is a melee weapon with an empty
// clip.
TEST_F(Setup, TheFirstFrameClampsTheDesignersNumbers) {
    build({[](WeaponBehavior& w) {
               rifle(w);
               w.ammo = 1500;
               w.maxAmmo = 999;
               w.bulletsLeft = 45;
               w.bulletsToReload = 50;
           },
           [](WeaponBehavior& w) {
               rifle(w);
               // A swing delay above zero is what makes this rifle count as a melee weapon.
               w.meleeSwingDelay = 0.3f;
               w.bulletsLeft = 0;
           }});
    WeaponBehavior& w = gun();
    EXPECT_EQ(w.InitialAmmo, 1500) << "the figure keeps the designer's reserve";
    EXPECT_EQ(w.ammo, 999);
    EXPECT_EQ(w.bulletsLeft, 30);
    EXPECT_EQ(w.bulletsToReload, 30) << "so the default makes a magazine reload";
    EXPECT_FALSE(w.single_load());
    EXPECT_FLOAT_EQ(w.range, WeaponBehavior::kShotRange);
    EXPECT_FLOAT_EQ(w.shootStartTime, -1);
    EXPECT_FLOAT_EQ(w.recoveryTimeAmt, WeaponBehavior::kRecovery);

    // Takes the weapon number, counted from 1, so this brings in weapons[1].
    inventory->SelectWeapon(2);
    frames(1);
    EXPECT_EQ(weapons[1]->bulletsLeft, 30) << "a melee weapon starts with a full clip";
}

// The waits add up in one scene: the first case falls within the grace, the second moves past it,
// and the third therefore needs no wait of its own.
TEST_F(Setup, TheReadyStepRunsOnlyForASwitchAfterTheLoadGrace) {
    build({rifle, rifle});
    WeaponBehavior& second = *weapons[1];
    mesh_anim(second);
    struct Case {
        const char* name;
        double wait;
        bool switching;
        bool readies;
    };
    const Case cases[] = {
        {"within the load grace", 0.5, true, false},
        {"not switching", 2.5, false, false},
        {"a switch after the grace", 0.0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seconds(c.wait);
        // Marker values that the ready step overwrites, so finding them unchanged proves that it
        // was skipped.
        second.startTime = 123;
        second.readyTimeAmt = 7;
        // Silences the auxiliary source, so that a playing sound can only come from the call
        // below.
        sources[1]->stop();
        inventory->switching = c.switching;
        second.InitializeWeapon();
        EXPECT_EQ(second.startTime != 123, c.readies);
        EXPECT_EQ(second.readyTimeAmt == second.readyTime, c.readies);
        EXPECT_EQ(sources[1]->is_playing(), c.readies) << "the ready sound";
        // Read before the next frame, while a fired trigger is still pending in the controller.
        EXPECT_EQ(mesh_anim(second)->get_bool("Ready"), c.readies) << "the Ready trigger";
        frames(1);
    }
}

// The ready delay of 0.6 is cut to 0.4 of itself, which gives 0.24. The flag is used up by the
// switch, so a later switch is not shortened by the same throw.
TEST_F(Setup, AnOffhandThrowShortensTheReadyDelayOnce) {
    build({rifle, rifle});
    past_load_grace();
    weapons[1]->isOffhandThrow = true;
    inventory->SelectWeapon(2);
    EXPECT_FALSE(weapons[1]->isOffhandThrow);
    EXPECT_FLOAT_EQ(weapons[1]->readyTimeAmt, 0.6f * 0.4f);
}

TEST_F(Setup, CancellingAPullClearsItAndPlaysNeutralExceptOnWeaponZero) {
    build(rifle);
    for (const int number : {0, 3}) {
        SCOPED_TRACE(number);
        WeaponBehavior& w = gun();
        AnimationController* anim = mesh_anim(w);
        w.InitializeWeapon();  // takes the controller in
        // Removes a trigger left pending by the set-up or by an earlier pass, so that the last
        // check sees only what the cancel fires.
        anim->reset_trigger("Neutral");
        w.weaponNumber = number;
        // All three pull flags start raised and both hold figures nonzero, so each has something
        // to clear.
        w.fireOnReleaseState = w.pullAnimState = w.releaseAnimState = true;
        w.fireHoldTimer = 1.5f;
        w.fireHoldMult = 0.5f;
        w.CancelWeaponPull(true);
        EXPECT_FALSE(w.fireOnReleaseState || w.pullAnimState || w.releaseAnimState);
        EXPECT_EQ(w.fireHoldTimer, 0);
        EXPECT_EQ(w.fireHoldMult, 0);
        // Expected to be set for number 3 and to stay clear for number 0.
        EXPECT_EQ(anim->get_bool("Neutral"), number != 0);
    }
}

// The reloading flag lives in the sights, which all weapons of the player share, so one left
// raised would carry over to the next weapon.
TEST_F(Setup, SwitchingAwayMidReloadLeavesNoReloadingFlagForTheNextWeapon) {
    build({rifle, rifle});
    past_load_grace();
    gun().bulletsLeft = 3;
    ASSERT_TRUE(gun().CheckForReload());
    EXPECT_TRUE(sights->reloading);
    gun().game_object().set_active(false);
    // No frame is stepped in between, so the flag has to drop during the deactivation itself.
    EXPECT_FALSE(sights->reloading);
    seconds(2);
    EXPECT_EQ(gun().bulletsLeft, 3) << "the reload stopped with its weapon";
}

TEST_F(Setup, TheEmptyHandNeitherFiresNorReloadsNorFailsTheMission) {
    build([](WeaponBehavior& w) {
        w.unarmed = true;
        // An empty reserve fails the mission for a firearm, which makes it the value that shows
        // the exemption of the empty hand.
        w.ammo = 0;
    });
    past_load_grace();
    held.insert(PlayerAction::fire);
    frames(3);
    EXPECT_FALSE(gun().CheckForReload());
    EXPECT_FALSE(sights->reloading);
    EXPECT_FALSE(manager->GameDone);
}

TEST_F(Setup, AWeaponWithoutAPlayerSaysSoOnceAndStaysIdle) {
    // Created before the scene loads, so that a message from the weapon's start-up is counted as
    // well.
    LogCapture log;
    // Loads a bare scene instead of calling build, so there is no player and the fixture's input
    // stays null, which frames allows for.
    load([](Scene&, Engine& e) {
        auto* w = e.create_object("Stray").add_component<WeaponBehavior>();
        w->bulletsLeft = 5;
    });
    frames(3);
    auto* w = engine.find_object_of_type<WeaponBehavior>();
    w->Fire();
    EXPECT_FALSE(w->CheckForReload());
    w->InitializeWeapon();
    frames(3);
    EXPECT_EQ(w->bulletsLeft, 5);
    // Six frames and three direct calls still give a single message.
    EXPECT_EQ(log.count("no player to hold the weapon"), 1);
}
