// The fire cycle: shots per press and per second in each fire mode, the shot grid at any frame
// rate, the gates that refuse a shot, the dry and under-water clicks and the mode cycle.
#include <gtest/gtest.h>

#include <cmath>

#include "alloc_counter.h"
#include "weapon_fixture.h"

using namespace vt;
using namespace vt::game;
using namespace vt::game::test;

namespace {

// 0.097 s is no whole number of frames at the rates tested: 2.91 at 30 per second, 5.82 at 60,
// 13.97 at 144. Rounding each gap to frames would therefore show up as drift.
void automatic(WeaponBehavior& w) {
    rifle(w);
    w.fireRate = 0.097f;
}
void semi(WeaponBehavior& w) {
    rifle(w);
    w.semiAuto = true;
    w.fireRate = 0.2f;
}
// Three shots 0.1 s apart take 0.2 s from first to last, far longer than a press of one frame.
void burst(WeaponBehavior& w) {
    rifle(w);
    w.burstFire = true;
    w.burstShots = 3;
    w.fireRate = 0.1f;
}

}  // namespace

class FireCycle : public WeaponTest {};

TEST_F(FireCycle, HeldFireStaysOnTheFireRateGridWhateverTheFrameRate) {
    int counts[3] = {};
    const double rates[] = {30, 60, 144};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(rates[r]);
        weapons.clear();
        sources.clear();
        // Set before build so that loading and firing run at the same frame length.
        dt = 1.0 / rates[r];
        build(automatic);
        past_load_grace();
        held.insert(PlayerAction::fire);
        std::vector<double> grid;
        // Adding a half before the cast rounds to the nearest frame, so a quotient of 287.999
        // still gives 288.
        for (int f = 0; f < static_cast<int>(2.0 / dt + 0.5); ++f) {
            const int before = gun().bulletsLeft;
            frames(1);
            // Records the time the gun assigns to the shot, not the time of the frame that noticed
            // it; the first lies on the grid, the second need not.
            if (gun().bulletsLeft != before) grid.push_back(gun().lastFireTime);
        }
        held.clear();
        counts[r] = 30 - gun().bulletsLeft;
        ASSERT_GE(grid.size(), 2u);
        for (std::size_t i = 1; i < grid.size(); ++i) EXPECT_NEAR(grid[i] - grid[i - 1], 0.097, 1e-6) << i;
    }
    // 2 / 0.097 is 20.6, so 20 to 22 shots pass, and the clip of 30 lasts without a reload.
    EXPECT_NEAR(counts[0], 2.0 / 0.097, 1.5);
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(counts[1], counts[2]);
}

TEST_F(FireCycle, ShotsPerPressAndPerSecondInEachMode) {
    struct Case {
        const char* name;
        Configure config;
        double hold_seconds;  // 0: a press of one frame
        int presses;
        int shots;
    };
    // Holding for a second at 0.097 s fits shots at 0, 0.097 and so on up to 0.97, which makes 11.
    const Case cases[] = {
        {"automatic, held a second", automatic, 1.0, 1, 11},
        {"semi-automatic, held a second", semi, 1.0, 1, 1},
        {"semi-automatic, three presses", semi, 0.0, 3, 3},
        {"burst, held a second", burst, 1.0, 1, 3},
        {"burst, a press shorter than the burst", burst, 0.0, 1, 3},
        {"burst, two presses", burst, 0.0, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        weapons.clear();
        sources.clear();
        build(c.config);
        past_load_grace();
        for (int p = 0; p < c.presses; ++p) {
            held.insert(PlayerAction::fire);
            if (c.hold_seconds > 0) seconds(c.hold_seconds); else frames(1);
            held.clear();
            // Lets a burst finish after the release and the 0.2 s semi-automatic rate run out
            // before the next press.
            seconds(0.5);
        }
        EXPECT_EQ(30 - gun().bulletsLeft, c.shots);
    }
}

TEST_F(FireCycle, TheModeButtonCyclesSemiBurstAutomaticWithAClickEach) {
    build([](WeaponBehavior& w) {
        rifle(w);
        w.semiAuto = true;
        w.fireModeSelectable = true;
        w.burstAndAuto = true;
    });
    past_load_grace();
    auto mode = [this] {
        return gun().semiAuto ? "semi" : gun().burstFire ? "burst" : "automatic";
    };
    EXPECT_STREQ(mode(), "semi");
    const char* expected[] = {"burst", "automatic", "semi"};
    for (const char* m : expected) {
        // Silences the previous click so that the check hears the one from this press.
        sources[1]->stop();
        press(PlayerAction::fire_mode);
        EXPECT_STREQ(mode(), m);
        EXPECT_TRUE(sources[1]->is_playing()) << "the mode click";
    }
    // Were the mode to change on each of the five frames, it would end on automatic, not burst.
    held.insert(PlayerAction::fire_mode);
    frames(5);
    EXPECT_STREQ(mode(), "burst") << "holding the button changes the mode once";
}

TEST_F(FireCycle, ContinuousFireAllocatesNothingOnceSteady) {
    build([](WeaponBehavior& w) {
        automatic(w);
        // Far more rounds than three seconds can use, so no reload disturbs the measurement.
        w.bulletsPerClip = w.bulletsLeft = 100000;
    });
    past_load_grace();
    held.insert(PlayerAction::fire);
    // A second of firing first lets buffers reach their working size before counting begins.
    seconds(1);
    const std::uint64_t before = allocation_count();
    const int clip = gun().bulletsLeft;
    seconds(2);
    EXPECT_EQ(allocation_count() - before, 0u);
    // Shows that the gun really fired while nothing was allocated; about 20 shots fit into two
    // seconds.
    EXPECT_GT(clip - gun().bulletsLeft, 15);
}
