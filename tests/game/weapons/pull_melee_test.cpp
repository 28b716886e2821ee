// Pull-and-release and the off-hand melee: the draw fraction a release hands to an arrow and to a
// grenade's fuse, the release's timing after a tap, the reach of swings, and when an off-hand
// strike is refused.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "framework/combat/arrow_projectile.h"
#include "framework/combat/grenade_projectile.h"
#include "framework/combat/object_pool.h"
#include "game/enemies/custom_damage_system.h"
#include "weapon_fixture.h"

using namespace vt;
using namespace vt::game;
using namespace vt::game::test;

namespace {

// Drives weapons through the fire and melee keys and measures what comes out: launched
// projectiles, or points lost by a box ahead. The set-up functions turn the basic rifle into a
// bow, a grenade or a gun with an off-hand strike, and a test passes one to build. The fixture
// adds a pool with an arrow and a grenade template to the scene, and the two indices here must
// match the entries filled there. Pull tests go through draw_and_release, which waits for the
// gun's projectile; melee tests place a box with target and compare its points.
enum : int { kArrowPool = 3, kGrenadePool = 4 };  // 0 would make a hit-scan gun

void bow(WeaponBehavior& w) {
    rifle(w);
    w.fireOnRelease = true;
    // Without reloading, a launch is paid from ammo directly: one shot takes it from 20 to 19.
    w.doReload = false;
    w.ammo = 20;
    w.fireRate = 0.2f;
    w.projectilePoolIndex = kArrowPool;
    w.projectileForce = 5;
    w.pullTime = 0.5f;
    w.releaseTime = 0.5f;
    // The draw is the time held divided by this, up to 1: 1.5 s gives 0.5, and 5 s gives 1.
    w.maxHoldTime = 3;
    w.bulletMask = 1;
}

void grenade(WeaponBehavior& w) {
    // Shares the bow's timing, so the same holds give the same draw fractions; only the projectile
    // and its fuse differ.
    bow(w);
    w.projectilePoolIndex = kGrenadePool;
    w.fuseTime = 2;
}

void knife_hand(WeaponBehavior& w) {
    rifle(w);
    w.offhandMeleeAttack = true;
    w.offhandMeleeRange = 1.5f;
    w.offhandMeleeDamage = 40;
    w.bulletMask = 1;
}

}  // namespace

class PullAndMelee : public WeaponTest {
public:
    void SetUp() override {
        WeaponTest::SetUp();
        // Stored before any build, since the templates and the pool have to be in the scene
        // together with the weapon.
        more_scene = [](Engine& e) {
            auto make = [&e](const char* name) -> GameObject& {
                GameObject& t = e.create_object(name);
                t.add_component<RigidBody>()->set_use_gravity(false);
                t.add_component<BoxCollider>()->set_size(Vec3(0.05f));
                // The templates stay inactive, so they take no part in the scene themselves.
                t.set_active(false);
                return t;
            };
            GameObject& arrow = make("Arrow");
            arrow.add_component<ArrowProjectile>();
            GameObject& nade = make("Grenade");
            nade.add_component<GrenadeProjectile>();
            auto* pool = e.create_object("Pool").add_component<ObjectPool>();
            // Five entries make the indices 3 and 4 valid; entries 0 to 2 get no prefab.
            pool->objRegistry.resize(5);
            for (auto& entry : pool->objRegistry) entry.preWarm = 0;
            pool->objRegistry[kArrowPool].prefab = &arrow;
            pool->objRegistry[kGrenadePool].prefab = &nade;
        };
    }
    // Holds fire for `hold` seconds, then waits for the release; the seconds from the press to
    // the launch.
    double draw_and_release(double hold) {
        held.insert(PlayerAction::fire);
        seconds(hold);
        held.erase(PlayerAction::fire);
        int waited = 0;
        // The hold in whole frames, rounded, so that a hold of exactly dt counts as one frame
        // despite floating-point error.
        const int from = static_cast<int>(hold / dt + 0.5);
        // The launch is recognised by the gun's projectile being set, so the gun must not have
        // fired before. After 600 frames the wait is given up, and the caller's checks fail on the
        // missing shot or the long time.
        while (!gun().projectile && waited < 600) {
            frames(1);
            ++waited;
        }
        return (from + waited) * dt;
    }
    CustomDamageSystem& target(float distance) {
        GameObject& o = engine.create_object("Target");
        // Placed from the camera's current view, so it must be called after build. The box is 0.5
        // m wide and its near face is about 0.25 m closer than the distance given.
        o.transform().set_position(camera->position() + camera->forward() * distance);
        o.add_component<BoxCollider>()->set_size(Vec3(0.5f));
        auto* r = o.add_component<CustomDamageSystem>();
        frames(1);
        return *r;
    }
};

TEST_F(PullAndMelee, TheHoldSetsAnArrowsDrawAndAGrenadesFuse) {
    struct Case {
        const char* name;
        Configure weapon;
        double hold;
        float draw;
    };
    const Case cases[] = {
        {"arrow, half drawn", bow, 1.5, 0.5f},
        {"arrow, held past full draw", bow, 5, 1.f},
        {"grenade, half drawn", grenade, 1.5, 0.5f},
        {"grenade, held past full draw", grenade, 5, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        weapons.clear();
        sources.clear();
        build(c.weapon);
        past_load_grace();
        draw_and_release(c.hold);
        GameObject* shot = gun().projectile.get();
        ASSERT_TRUE(shot);
        // One loop serves both weapons; the component on the launched object decides which checks
        // apply.
        if (auto* arrow = shot->get_component<ArrowProjectile>()) {
            EXPECT_NEAR(arrow->velFactor, c.draw, 0.02f);
            EXPECT_NEAR(arrow->damageAddAmt, arrow->damageAdd * c.draw, 1.f);
        } else {
            // The longer the hold, the shorter the fuse that is left. Of the 2 s set in grenade,
            // half a draw leaves 1 + 0.2 = 1.2 s and a full draw 0.2 s.
            EXPECT_NEAR(shot->get_component<GrenadeProjectile>()->fuseTimeAmt, 2 * (1 - c.draw) + 0.2f, 0.04f);
        }
        EXPECT_LE(gun().fireHoldMult, 0.f) << "the launch uses the draw up";
    }
}

TEST_F(PullAndMelee, ATapStillMakesAFullPullCycle) {
    build(bow);
    past_load_grace();
    // Fire is held for a single frame, yet the launch must wait for the whole pull and release,
    // about 1 s from the press.
    const double launched = draw_and_release(dt);
    EXPECT_NEAR(launched, 0.5 + 0.5, 4 * dt) << "pullTime, then releaseTime";
    EXPECT_EQ(gun().ammo, 19);
}

TEST_F(PullAndMelee, SwingsReachOnlyTheirRange) {
    struct Case {
        const char* name;
        bool offhand;
        float distance;
        float lost;
    };
    // The distances stay well clear of the limits of 1.5 and 2, so the size of the box does not
    // decide a case. The losses of 40 and 25 also tell which of the two attacks landed.
    const Case cases[] = {
        {"off-hand strike within its 1.5", true, 1.f, 40},
        {"off-hand strike beyond it", true, 2.5f, 0},
        {"melee weapon within its range", false, 1.5f, 25},
        {"melee weapon beyond it", false, 3.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        weapons.clear();
        sources.clear();
        build([&](WeaponBehavior& w) {
            knife_hand(w);
            if (!c.offhand) {
                // The swing delay makes the weapon itself a melee weapon, so that Fire swings it
                // with its own damage and range instead of the off-hand ones.
                w.meleeSwingDelay = 0.1f;
                w.damage = 25;
            }
        });
        past_load_grace();
        gun().range = 2;  // set-up gives every weapon 800
        CustomDamageSystem& t = target(c.distance);
        const float before = t.hitPoints;
        if (c.offhand)
            press(PlayerAction::melee);
        else
            gun().Fire();
        // Long enough for the 0.1 s swing delay to pass and the strike to land before the points
        // are read.
        seconds(0.4);
        EXPECT_FLOAT_EQ(before - t.hitPoints, c.lost);
    }
}

TEST_F(PullAndMelee, AnOffhandStrikeIsRefusedWhenItMayNotStart) {
    struct Case {
        const char* name;
        std::function<void(PullAndMelee&)> set;
        bool strikes;
    };
    // Each case changes the state that knife_hand leaves, and the first changes nothing. The
    // allowed downward strike relies on allowDownwardMelee being on by default.
    const Case cases[] = {
        {"looking ahead", [](PullAndMelee&) {}, true},
        {"looking steeply down", [](PullAndMelee& t) { t.look->pitch = -75; t.gun().allowDownwardMelee = false; }, false},
        {"looking steeply down, allowed", [](PullAndMelee& t) { t.look->pitch = -75; }, true},
        {"prone and moving", [](PullAndMelee& t) { t.walker->prone = t.walker->moving = true; }, false},
        {"during a burst", [](PullAndMelee& t) { t.gun().burstState = true; }, false},
        {"while drawing", [](PullAndMelee& t) { t.gun().fireHoldMult = 0.3f; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        weapons.clear();
        sources.clear();
        build(knife_hand);
        past_load_grace();
        // Applied after the waiting frames and just before the key, so that those frames cannot
        // undo the state being tested.
        c.set(*this);
        press(PlayerAction::melee);
        // The strike time becomes positive once a strike starts, so no target is needed to tell
        // whether it was refused.
        EXPECT_EQ(gun().lastMeleeTime > 0, c.strikes);
    }

    weapons.clear();
    sources.clear();
    build(knife_hand);
    past_load_grace();
    CustomDamageSystem& t = target(1);
    const float full = t.hitPoints;
    press(PlayerAction::melee);
    // Leaves a few frames between the presses, so the second is a separate press while the first
    // strike's time is still running.
    frames(3);
    press(PlayerAction::melee);  // within meleeAttackTime of the first
    seconds(0.5);
    EXPECT_FLOAT_EQ(full - t.hitPoints, 40) << "one strike: the second came too soon";
    EXPECT_EQ(gun().bulletsLeft, 30) << "a strike spends no ammunition";
}
