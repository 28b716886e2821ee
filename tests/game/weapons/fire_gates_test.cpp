// What keeps a weapon from firing: each gate refuses the shot, the under-water and dry clicks play
// once per press, the 0.8 x fire-rate guard holds for every caller, and slow motion spaces shots by
// game time with their sound played at once.
#include <gtest/gtest.h>

#include "weapon_fixture.h"

using namespace vt;
using namespace vt::game;
using namespace vt::game::test;

namespace {

// At 0.1 s per shot, three held frames are enough for one shot and too few for a second at 60 per
// second.
void automatic(WeaponBehavior& w) {
    rifle(w);
    w.fireRate = 0.1f;
}

}  // namespace

class FireGates : public WeaponTest {};

// Each gate is checked twice: arrange closes it and no round may leave, then undo opens it and one
// must. The second half shows that the gate, and not some other obstacle, held the first shot
// back.
TEST_F(FireGates, NoShotThroughAnyGate) {
    struct Case {
        const char* name;
        std::function<void(FireGates&)> arrange;
        std::function<void(FireGates&)> undo;  // the shot comes once the gate is gone
    };
    const Case cases[] = {
        {"just back from a sprint",
         [](FireGates& t) {
             // The sprint is already over when fire is pressed, so what refuses the shot is the
             // recovery that follows it. undo waits out kRecovery.
             t.walker->sprintActive = true;
             t.walker->moving = true;
             t.walker->inputY = 1;
             t.frames(2);
             t.walker->sprintActive = false;
         },
         [](FireGates& t) { t.seconds(WeaponBehavior::kRecovery); }},
        {"within the ready time after a switch",
         [](FireGates& t) {
             // Clearing switching by hand leaves the ready time as the one obstacle; otherwise
             // this row would test the same gate as the next.
             t.inventory->SelectWeapon(2);
             t.frames(1);
             t.inventory->switching = false;
         },
         [](FireGates& t) { t.seconds(0.6); }},
        {"while the inventory switches",
         [](FireGates& t) {
             // The long switch time keeps the inventory switching throughout, while the second of
             // waiting lets the ready time pass, so the switching flag is left to refuse the shot.
             t.inventory->switchTime = 10;
             t.inventory->SelectWeapon(2);
             t.seconds(1);
         },
         [](FireGates& t) { t.inventory->switching = false; }},
        {"while reloading a magazine",
         [](FireGates& t) {
             // The clip needs room for a reload to start. A failed ASSERT here leaves just the
             // lambda, and the test goes on.
             t.gun().bulletsLeft = 20;
             ASSERT_TRUE(t.gun().CheckForReload());
         },
         [](FireGates& t) { t.seconds(t.gun().reloadTime); }},
        {"while the camera rotates",
         [](FireGates& t) { t.view->rotating = true; },
         [](FireGates& t) { t.view->rotating = false; }},
        {"under water",
         [](FireGates& t) {
             t.walker->holdingBreath = true;
             t.gun().fireableUnderwater = false;
         },
         [](FireGates& t) { t.walker->holdingBreath = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        weapons.clear();
        sources.clear();
        // Two weapons, because the switching rows select the second one.
        build({automatic, automatic});
        past_load_grace();
        c.arrange(*this);
        // Looked up after arrange, which may have changed the weapon in hand.
        WeaponBehavior& w = *static_cast<WeaponBehavior*>(inventory->current());
        const int before = w.bulletsLeft;
        held.insert(PlayerAction::fire);
        frames(3);
        EXPECT_EQ(w.bulletsLeft, before) << "a shot went through";
        // Released before undo, so nothing fires during its wait and the next press is a fresh
        // one.
        held.clear();
        c.undo(*this);
        // Read again because undoing the reload row fills the clip; the count taken before would
        // hide the shot.
        const int ready = w.bulletsLeft;
        held.insert(PlayerAction::fire);
        frames(3);
        held.clear();
        EXPECT_LT(w.bulletsLeft, ready) << "no shot once the gate was gone";
    }
}

TEST_F(FireGates, UnderWaterAndDryClicksPlayOncePerPress) {
    build(automatic);
    past_load_grace();
    SoundSource& aux = *sources[1];

    walker->holdingBreath = true;
    gun().fireableUnderwater = false;
    held.insert(PlayerAction::fire);
    frames(1);
    EXPECT_TRUE(gun().waterFireState);
    EXPECT_TRUE(aux.is_playing());
    // Stopped by hand so that a second click during the next 20 frames would be noticed.
    aux.stop();
    frames(20);
    EXPECT_FALSE(aux.is_playing()) << "one click per press";
    held.clear();
    // A frame without the button is what clears waterFireState and readies the click for the next
    // press.
    frames(1);
    EXPECT_FALSE(gun().waterFireState);
    walker->holdingBreath = false;

    gun().bulletsLeft = 0;
    // With spare ammunition left, the empty clip could be refilled; with both at zero the press
    // has nothing but the dry click.
    gun().ammo = 0;
    frames(1);
    held.insert(PlayerAction::fire);
    frames(1);
    EXPECT_TRUE(aux.is_playing()) << "the dry click";
    aux.stop();
    frames(20);
    EXPECT_FALSE(aux.is_playing());
    held.clear();
    frames(1);
    held.insert(PlayerAction::fire);
    frames(1);
    EXPECT_TRUE(aux.is_playing()) << "a new press clicks again";
}

// The first part calls Fire directly, past the trigger handling, so the guard inside it is what
// limits the rate. The second part holds the trigger at half speed.
TEST_F(FireGates, TheGuardHoldsForEveryCallerAndSlowMotionSpacesShotsByGameTime) {
    build(automatic);
    past_load_grace();
    gun().game_object().send_message("Fire");  // as the auto-fire aids call it
    gun().Fire();
    frames(1);
    // Three requests, one shot: the second comes at the same instant and the third a frame later,
    // about 0.017 s, well inside the 0.08 s guard.
    gun().Fire();
    EXPECT_EQ(gun().bulletsLeft, 29) << "calls within 0.8 x fireRate are refused";
    seconds(0.1);
    gun().Fire();
    EXPECT_EQ(gun().bulletsLeft, 28);

    seconds(1);
    engine.time().set_time_scale(0.5f);
    held.insert(PlayerAction::fire);
    const int before = gun().bulletsLeft;
    // A negative value means no shot yet, so the first shot is not measured against anything.
    float last = -1;
    for (int f = 0; f < 120; ++f) {
        const int clip = gun().bulletsLeft;
        frames(1);
        if (gun().bulletsLeft != clip) {
            const float t = engine.time().time();
            if (last >= 0) {
                // Game time is a float, so an interval may come out a hair short of the fire rate.
                EXPECT_GE(t - last, gun().fireRate - 1e-4f);
            }
            last = t;
            EXPECT_TRUE(sources[0]->is_playing()) << "the shot sounds at once";
        }
    }
    // 120 frames of 1/60 s at half speed are one second of game time.
    EXPECT_NEAR(before - gun().bulletsLeft, 10, 1);
}

TEST_F(FireGates, AShotWhileHoldingAnObjectTakesAmmunitionButLeavesTheShotTimeAlone) {
    build(automatic);
    past_load_grace();
    walker->holdingObject = true;
    gun().Fire();
    EXPECT_EQ(gun().bulletsLeft, 29);
    // The round is gone, yet shootStartTime still reads -1 and shooting is false, so code that
    // relies on either sees no shot.
    EXPECT_FLOAT_EQ(gun().shootStartTime, -1);
    EXPECT_FALSE(gun().shooting);
}

// A start time taken from the game clock would lie about 2 s in the audio clock's future and leave
// the sound waiting; the test checks that it is already playing.
TEST_F(FireGates, AShotTimedByTheGameClockSoundsAtOnceWhenTheAudioClockIsBehind) {
    build([](WeaponBehavior& w) {
        rifle(w);
        w.semiAuto = true;
        w.fireRate = 1.2f;  // slow: timed by the game clock
    });
    past_load_grace();
    engine.time().set_time_scale(3);
    seconds(1);  // game time runs 2 s ahead of the audio clock
    engine.time().set_time_scale(1);
    press(PlayerAction::fire);
    EXPECT_EQ(gun().bulletsLeft, 29);
    // The shot may sound on either of the two sources, so their positions are added and one above
    // zero is enough.
    EXPECT_GT(sources[0]->playback_time() + sources[2]->playback_time(), 0) << "playing, not waiting";
}

TEST_F(FireGates, ARefusedSemiAutomaticPressIsUsedUpAndASprintEndsABurst) {
    // One test, two weapons: the semi-automatic in the first slot for the refused press, the burst
    // weapon in the second for the sprint.
    build({[](WeaponBehavior& w) {
               rifle(w);
               w.semiAuto = true;
               w.fireRate = 0.2f;
           },
           [](WeaponBehavior& w) {
               rifle(w);
               w.burstFire = true;
               // Five shots 0.2 s apart need 0.8 s, which leaves time to begin a sprint in the
               // middle.
               w.burstShots = 5;
               w.fireRate = 0.2f;
           }});
    past_load_grace();
    auto sprint = [this](bool on) {
        walker->sprintActive = on;
        walker->moving = on;
        walker->inputY = on ? 1.f : 0.f;
    };
    sprint(true);
    frames(2);
    sprint(false);
    held.insert(PlayerAction::fire);
    frames(1);  // refused: just back from the sprint
    // The second outlasts the recovery, so by its end nothing but the used-up press keeps the gun
    // from firing.
    seconds(1);
    held.clear();
    frames(1);
    EXPECT_EQ(gun().bulletsLeft, 30) << "holding on after the refusal fires nothing";
    press(PlayerAction::fire);
    EXPECT_EQ(gun().bulletsLeft, 29) << "a new press fires";

    inventory->SelectWeapon(2);
    // Covers both the switch and the ready time after it, so the press below is accepted.
    seconds(1);
    WeaponBehavior& burst = *weapons[1];
    press(PlayerAction::fire);
    // Shots fall at 0 and 0.2 s; the third would be due at 0.4 s.
    seconds(0.3);  // two shots of five
    EXPECT_EQ(burst.bulletsLeft, 28);
    sprint(true);
    // Long enough for the three remaining shots, had the burst merely been paused or gone on.
    seconds(1);
    EXPECT_EQ(burst.bulletsLeft, 28) << "the sprint stance ended the burst";
    EXPECT_FALSE(burst.burstState);
}
