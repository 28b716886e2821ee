// The aim side of a shot: the spray of each pellet within its bounds, the kick of each shot by
// stance, third person and dead-zone aiming, and the weapon pose settling back after shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "weapon_fixture.h"

using namespace vt;
using namespace vt::game;
using namespace vt::game::test;

// The spray and kick tests call SprayDirection and WeaponKick directly, so each result belongs to
// one known stance instead of a whole firing sequence. They set flags on the body, walker, look
// controller and camera, then compare random results with bounds, because single values vary
// within a range. The last test instead fires through held input and lets frames pass, since
// settling back takes time. The fixture seeds the random generator before each test, which keeps
// the samples repeatable.
class SprayKickPose : public WeaponTest {
public:
    // The widest sideways and upward spray over many pellets, in the weapon's own axes.
    Vec2 widest_spray(int pellets = 400) {
        Vec2 widest(0.f);
        for (int i = 0; i < pellets; ++i) {
            // Turning the direction into the weapon's own axes makes the spread readable as x and
            // y whatever way the weapon points.
            const Vec3 local = gun().transform().inverse_transform_direction(gun().SprayDirection());
            // The forward part stays 1 because the spread is added to the sides and the result is
            // not normalised.
            EXPECT_NEAR(local.z, 1.f, 1e-4f);
            // Taken for each axis separately, so the two widths may come from different pellets.
            widest = glm::max(widest, Vec2(std::abs(local.x), std::abs(local.y)));
        }
        return widest;
    }
};

TEST_F(SprayKickPose, WithoutSpreadEveryPelletFliesAlongTheWeaponForward) {
    build([](WeaponBehavior& w) {
        rifle(w);
        w.useRecoilIncrease = true;
    });
    // A turned weapon tells its own forward apart from the world's.
    gun().transform().set_local_euler_angles(Vec3(10, 30, 0));
    // Twelve shots into a string is where the spread would have grown, but growth scales the
    // spread, and nothing times a factor is still nothing.
    gun().bulletsJustFired = 12;
    for (int i = 0; i < 50; ++i) {
        const Vec3 d = gun().SprayDirection();
        EXPECT_NEAR(glm::length(d - gun().transform().forward()), 0.f, 1e-5f);
    }
}

// With a shotSpread of 0.05 the bound is 0.06 from the hip and 0.02 when aimed.
TEST_F(SprayKickPose, TheSprayStaysWithinItsBoundForEachStanceModeAndStringLength) {
    struct Case {
        const char* name;
        bool zoomed, crouched, selectable_semi;
        int just_fired;
        float factor;  // of shotSpread
    };
    // About 1.52, first used with five shots already fired. The sixth shot may then spread by
    // about 0.076, while the fifth still keeps to 0.06.
    const float grown = std::pow(2.f, 0.6f);
    const Case cases[] = {
        {"hip, standing", false, false, false, 0, 1.2f},
        {"hip, crouched", false, true, false, 0, 1.2f * 0.75f},
        {"aimed", true, false, false, 0, 1.2f / 3},
        {"hip, selectable in semi", false, false, true, 0, 1.2f * 0.5f},
        {"aimed, selectable in semi", true, false, true, 0, 1.2f / 5},
        {"fifth shot of a string", false, false, false, 4, 1.2f},
        {"sixth shot of a string", false, false, false, 5, grown},
    };
    build([](WeaponBehavior& w) {
        rifle(w);
        w.shotSpread = 0.05f;
        w.useRecoilIncrease = true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets all of these, so no stance or mode carries over from the case before it.
        body->zoomed = c.zoomed;
        walker->crouched = c.crouched;
        gun().fireModeSelectable = c.selectable_semi;
        gun().semiAuto = c.selectable_semi;
        gun().bulletsJustFired = c.just_fired;
        const Vec2 widest = widest_spray();
        const float bound = 0.05f * c.factor;
        EXPECT_LE(std::max(widest.x, widest.y), bound + 1e-5f);
        // The upper bound alone would also accept a spray that is too narrow. With 400 pellets the
        // widest one comes close to the edge on both axes.
        EXPECT_GT(std::min(widest.x, widest.y), 0.9f * bound) << "the spray uses its whole width";
    }
}

TEST_F(SprayKickPose, TheKickFollowsTheStanceAndStaysOutOfThirdPersonAndDeadZoneAiming) {
    struct Case {
        const char* name;
        // A function rather than stored pointers, because each pass builds a new player and the
        // fixture's pointers must be read after that.
        std::function<void(SprayKickPose&)> arrange;
        float factor;  // of kickUp and kickSide; 0: no camera kick at all
        bool roll;
        bool climb;
    };
    const Case cases[] = {
        {"hip, standing", [](SprayKickPose&) {}, 1.75f, true, true},
        {"aimed", [](SprayKickPose& t) { t.body->zoomed = true; }, 1.f, true, true},
        {"prone", [](SprayKickPose& t) { t.walker->prone = true; }, 1.f, true, true},
        {"crouched and moving",
         [](SprayKickPose& t) {
             t.walker->crouched = true;
             t.walker->inputY = 1;
         },
         2.75f, true, true},
        {"dead-zone aiming", [](SprayKickPose& t) { t.look->deadzoneAiming = true; }, 1.75f, false, false},
        {"third person", [](SprayKickPose& t) { t.view->thirdPerson = true; }, 0.f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        weapons.clear();
        sources.clear();
        build([](WeaponBehavior& w) {
            rifle(w);
            // Without this the view would not climb, and the recoilY check needs a climb to tell
            // the cases apart.
            w.useViewClimb = true;
        });
        c.arrange(*this);
        frames(1);
        // Starts the camera level, so the pitch read below comes from this one kick.
        camera->set_local_rotation(kIdentity);
        // A marker far from what a roll produces: if it is still there, no roll was drawn.
        gun().randZkick = 99;
        look->recoilX = look->recoilY = 0;
        gun().WeaponKick();
        const Vec3 e = to_euler(camera->local_rotation());
        // Euler angles run from 0 to 360 and an upward kick is negative, so 358 has to be read as
        // -2.
        const float pitch = e.x > 180 ? e.x - 360 : e.x;
        if (c.factor == 0) {
            EXPECT_NEAR(pitch, 0, 1e-4f);
            EXPECT_EQ(gun().randZkick, 99);
            // Third person leaves the camera alone, so the kick amounts below have no expected
            // value.
            continue;
        }
        // From the hip this is 7 * 1.75 = 12.25, which puts the pitch between about -1.84 and
        // -2.45 degrees.
        EXPECT_FLOAT_EQ(gun().kickUpAmt, 7 * c.factor);
        EXPECT_FLOAT_EQ(gun().kickSideAmt, 2 * c.factor);
        // A tenth of the way towards a pitch 1.5 to 2 times the kick upwards.
        EXPECT_LE(pitch, -0.1f * 1.5f * gun().kickUpAmt + 0.01f);
        EXPECT_GE(pitch, -0.1f * 2.f * gun().kickUpAmt - 0.01f);
        if (c.roll) {
            // The roll goes to either side, so only its size is checked, between 0.75 and 1.5
            // times kickRollAmt.
            EXPECT_GE(std::abs(gun().randZkick), 1.5f * 0.5f * gun().kickRollAmt - 1e-4f);
            EXPECT_LE(std::abs(gun().randZkick), 1.5f * gun().kickRollAmt + 1e-4f);
        } else {
            EXPECT_EQ(gun().randZkick, 99);
        }
        // Holds because both recoil figures were set to zero just before the kick.
        EXPECT_EQ(look->recoilY > 0, c.climb);
    }
}

TEST_F(SprayKickPose, ThePoseSettlesBackAfterShots) {
    build([](WeaponBehavior& w) {
        rifle(w);
        w.fireRate = 0.1f;
        w.gunAnglesTarget = Vec3(2, 0, 0);
    });
    past_load_grace();
    GameObject& mesh = *gun().weaponMesh;
    body->canBackstab = true;
    seconds(1);
    // Gives the mesh's roll as a signed angle, so that 350 counts as -10 and can be compared with
    // a roll near zero.
    const auto roll = [&] {
        const float z = mesh.transform().local_euler_angles().z;
        return z > 180 ? z - 360 : z;
    };
    EXPECT_NEAR(roll(), gun().backstabRoll, 0.5f) << "rolled while a backstab is possible";
    held.insert(PlayerAction::fire);
    // At a fireRate of 0.1 one second uses about ten rounds at most, so the clip of 30 does not
    // run dry and no reload disturbs the pose.
    seconds(1);
    held.clear();
    EXPECT_NEAR(roll(), 0, 3) << "back to neutral while firing";
    seconds(1.5);
    EXPECT_NEAR(roll(), gun().backstabRoll, 0.5f) << "and back to the backstab roll after";
    EXPECT_NEAR(gun().gunAngles.x, 2, 0.01f) << "the gun angles reach their target";
    // The gun angles turn the weapon object, while the backstab roll is read from its mesh child.
    EXPECT_NEAR(gun().transform().local_euler_angles().x, 2, 0.01f);
}
