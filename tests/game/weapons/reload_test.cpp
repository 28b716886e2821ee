// Clip and reserve: magazine and single-load reloads, sprinting during a reload, a shot through a
// single-load reload, the reload button's conditions, the shots-used figure and the mission's
// failure when the reserve is spent.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "weapon_fixture.h"

using namespace vt;
using namespace vt::game;
using namespace vt::game::test;

namespace {

// Keeps the rifle's 30 rounds per reload with a 30-round clip, so one reload can fill an empty
// clip in a single step. The waits in the tests are measured against this 1.5 s.
void magazine(WeaponBehavior& w) {
    rifle(w);
    w.reloadTime = 1.5f;
}

// Clip 8 loaded one shell at a time.
void shells(WeaponBehavior& w) {
    // Has to come first: the lines below override the clip, reserve and rounds per reload that it
    // sets.
    rifle(w);
    w.bulletsPerClip = 8;
    w.bulletsLeft = 8;
    w.bulletsToReload = 1;
    w.ammo = 40;
    w.reloadTime = 0.5f;
    w.semiAuto = true;
    w.fireRate = 0.8f;
}

}  // namespace

class Reload : public WeaponTest {
public:
    // The fixture builds every panel inactive, so an active one here has been shown since the
    // scene was built.
    bool failed() const { return manager->Panel_Refrences[GamePlayManager::kFailPanel]->active_self(); }
};

TEST_F(Reload, AMagazineReloadMovesWhatTheReserveHasAndTheMissionFailsInThatFrame) {
    build(magazine);
    past_load_grace();
    // Room for 23 rounds but only 10 in reserve, so the reload is limited by the reserve: 7 + 10 =
    // 17.
    gun().bulletsLeft = 7;
    gun().ammo = 10;
    press(PlayerAction::reload);
    EXPECT_TRUE(sights->reloading);
    // With the two frames stepped by the press this comes to about 1.43 s, just short of the 1.5
    // s.
    seconds(1.4);
    EXPECT_EQ(gun().bulletsLeft, 7) << "nothing moves before reloadTime";
    EXPECT_FALSE(failed());
    while (sights->reloading) frames(1);
    // The loop above stops on the first frame without the flag, so these checks see the very frame
    // in which the rounds move.
    EXPECT_EQ(gun().bulletsLeft, 17);
    EXPECT_EQ(gun().ammo, 0);
    EXPECT_TRUE(failed()) << "the failure comes in the frame the reserve empties";
}

TEST_F(Reload, TheMissionFailsOnceWhenTheReserveIsSpentEvenWithBulletsInTheClip) {
    build(magazine);
    past_load_grace();
    gun().ammo = 0;
    frames(1);
    EXPECT_TRUE(manager->GameDone);
    EXPECT_TRUE(failed());
    // The results follow the failure on time instead of being pushed back by every frame.
    seconds(GamePlayManager::kStatsDelayAfterFail + 0.1);
    EXPECT_TRUE(manager->StatsPanel->active_self());
    EXPECT_EQ(gun().bulletsLeft, 30);
}

TEST_F(Reload, ASingleLoadReloadLoadsAtOnceThenEveryReloadTimeAndClosesWithItsLastLoad) {
    build(shells);
    past_load_grace();
    // Two short of the full 8, so the reload takes exactly two loads: one at once and one about
    // 0.5 s later.
    gun().bulletsLeft = 6;
    ASSERT_TRUE(gun().CheckForReload());
    EXPECT_EQ(gun().bulletsLeft, 7) << "the first load does not wait";
    EXPECT_EQ(gun().ammo, 39);
    seconds(0.45);
    EXPECT_EQ(gun().bulletsLeft, 7);
    seconds(0.1);
    EXPECT_EQ(gun().bulletsLeft, 8) << "the second load after reloadTime";
    EXPECT_EQ(gun().ammo, 38);
    EXPECT_EQ(sources[1]->clip, gun().reloadLastSnd);
    frames(1);
    EXPECT_TRUE(gun().lastReload) << "the closing animation plays";
    EXPECT_TRUE(sights->reloading) << "and the reloading flag holds for one more reloadTime";
    // 34 frames have passed since the first load. The two waits bring that to 61 and then 67, so
    // the flag must drop between about 1.02 s and 1.12 s.
    seconds(0.45);
    EXPECT_TRUE(sights->reloading);
    seconds(0.1);
    EXPECT_FALSE(sights->reloading);
    EXPECT_EQ(gun().bulletsReloaded, 0);
    EXPECT_EQ(gun().bulletsLeft, 8);
}

TEST_F(Reload, SprintingCompletesAMagazineReloadPastHalfAndCancelsItBefore) {
    for (const double part : {0.3, 0.7}) {
        SCOPED_TRACE(part);
        // Building a scene appends to both lists, so without clearing them gun() would still
        // return the previous pass's weapon.
        weapons.clear();
        sources.clear();
        build(magazine);
        past_load_grace();
        gun().bulletsLeft = 10;
        press(PlayerAction::reload);
        // 0.45 s or 1.05 s into the 1.5 s reload, either side of its 0.75 s midpoint.
        seconds(part * gun().reloadTime);
        walker->sprintActive = true;
        walker->moving = true;
        walker->inputY = 1;
        frames(1);
        EXPECT_FALSE(sights->reloading);
        // Completed, 20 rounds move: 10 + 20 in the clip and 90 - 20 in reserve. Cancelled,
        // neither count changes.
        EXPECT_EQ(gun().bulletsLeft, part > 0.5 ? 30 : 10);
        EXPECT_EQ(gun().ammo, part > 0.5 ? 70 : 90);
        // Longer than a whole reload, so a load still pending from the cancelled one would show up
        // in the clip.
        seconds(2);
        EXPECT_EQ(gun().bulletsLeft, part > 0.5 ? 30 : 10) << "a cancelled reload stays cancelled";
    }
}

TEST_F(Reload, AShotCutsASingleLoadReloadOnceTheClipHoldsTwoLoadsAndAReloadTimeHasPassed) {
    build([](WeaponBehavior& w) {
        shells(w);
        // Fire is held from the start, and a semi-automatic gun fires once per press, so only an
        // automatic one can still shoot later in the reload.
        w.semiAuto = false;
        w.reloadTime = 0.51f;  // off the frame grid, so the shot's frame comes before the next load's
    });
    past_load_grace();
    gun().bulletsLeft = 0;
    ASSERT_TRUE(gun().CheckForReload());
    EXPECT_EQ(gun().bulletsLeft, 1);
    held.insert(PlayerAction::fire);
    int clip_at_shot = -1;
    float shot_at = 0;
    const float start = engine.time().time();
    // Bounded at 240 frames (4 s); if no shot comes, clip_at_shot stays -1 and the checks below
    // fail.
    for (int f = 0; f < 240 && clip_at_shot < 0; ++f) {
        const int before = gun().bulletsLeft;
        frames(1);
        // Loads only raise the count, so a drop marks the shot, and the count before that frame is
        // what the clip held.
        if (gun().bulletsLeft < before) {
            clip_at_shot = before;
            shot_at = engine.time().time() - start;
        }
    }
    held.clear();
    EXPECT_EQ(clip_at_shot, 2) << "not with one load in";
    // Loads at 0 and about 0.51 s put the earliest shot just after 1.02 s.
    EXPECT_GT(shot_at, 2 * 0.51f) << "a reloadTime after the second load";
    EXPECT_LT(shot_at, 3 * 0.51f);
    EXPECT_FALSE(sights->reloading) << "the shot abandons the reload";
    EXPECT_EQ(gun().bulletsReloaded, 0);
    seconds(1);
    // Two loaded less one fired; a reload still running would have added more within this second.
    EXPECT_EQ(gun().bulletsLeft, 1);
}

TEST_F(Reload, TheReloadButtonWaitsForFireToBeUpAndAFireRateAfterAShot) {
    build([](WeaponBehavior& w) {
        magazine(w);
        w.fireRate = 0.3f;
        w.semiAuto = true;
    });
    past_load_grace();
    held.insert(PlayerAction::fire);
    held.insert(PlayerAction::reload);
    // The shot goes off in this frame, leaving the clip one short and starting the fireRate wait
    // tested next.
    frames(1);
    EXPECT_FALSE(sights->reloading) << "fire held";
    held.clear();
    press(PlayerAction::reload);
    EXPECT_FALSE(sights->reloading) << "within fireRate of the shot";
    seconds(0.3);
    press(PlayerAction::reload);
    EXPECT_TRUE(sights->reloading);
}

TEST_F(Reload, AnEmptyClipReloadsByItselfAndTheShotsUsedFigureCounts) {
    struct Case {
        int clip;
        int used_at_start;
    };
    // The expected starting figures are 30 - 30 = 0 and 30 - 8 = 22.
    for (const Case c : {Case{30, 0}, Case{8, 22}}) {
        SCOPED_TRACE(c.clip);
        weapons.clear();
        sources.clear();
        build([c](WeaponBehavior& w) {
            magazine(w);
            w.bulletsPerClip = c.clip;
            w.bulletsToReload = c.clip;
            w.bulletsLeft = c.clip;
        });
        EXPECT_EQ(gun().AmmoUsed, c.used_at_start);
        past_load_grace();
        held.insert(PlayerAction::fire);
        seconds(5);
        held.clear();
        EXPECT_FALSE(sights->reloading);
        // A reload only moves rounds from reserve to clip, so whatever is missing from the
        // starting total was fired. With a clip of 8, ending on 60 and 5 would mean 98 - 65 = 33
        // shots.
        const int fired = 90 + c.clip - gun().ammo - gun().bulletsLeft;
        // The reload button is never pressed, so firing more than one clip proves the gun reloaded
        // by itself.
        EXPECT_GT(fired, c.clip) << "the clip emptied and refilled";
        EXPECT_EQ(gun().AmmoUsed, c.used_at_start + fired);
    }
}

// A designer's 0 rounds per cycle on a single-load gun: it is said once when the gun starts, and
// every reload ends without loading, whether asked for, started by an empty clip or already
// running when the figure changes.
TEST_F(Reload, AGunThatLoadsNothingPerCycleReloadsNothingAndSaysSoOnce) {
    // Must exist before the build, whose first frame starts the gun and logs the message.
    LogCapture log;
    build([](WeaponBehavior& w) {
        shells(w);
        w.bulletsToReload = 0;
    });
    EXPECT_EQ(log.count("loads 0 rounds per reload"), 1);
    past_load_grace();
    // The clip has room and the reserve is full, so neither can be the reason for the refusal.
    gun().bulletsLeft = 3;
    EXPECT_FALSE(gun().CheckForReload());
    press(PlayerAction::reload);
    EXPECT_FALSE(sights->reloading);
    gun().bulletsLeft = 0;
    seconds(1);
    EXPECT_FALSE(sights->reloading);
    EXPECT_EQ(gun().bulletsLeft, 0);
    EXPECT_EQ(gun().ammo, 40);

    // A real reload is needed to test the change midway: its first load takes the clip from 0 to 1
    // and the reserve from 40 to 39.
    gun().bulletsToReload = 1;
    ASSERT_TRUE(gun().CheckForReload());
    EXPECT_EQ(gun().bulletsLeft, 1);
    gun().bulletsToReload = 0;
    // Two reload times, enough for the next cycle to come due and end the reload without loading.
    seconds(1);
    EXPECT_FALSE(sights->reloading);
    EXPECT_EQ(gun().bulletsLeft, 1);
    EXPECT_EQ(gun().ammo, 39);
    EXPECT_EQ(log.count("loads 0 rounds per reload"), 1);
}
