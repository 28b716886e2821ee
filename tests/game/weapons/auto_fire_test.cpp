// The automatic fire aids: they fire only while the view ray rests on what each aims at, never
// faster than the weapon's fire rate, and not when switched off (the settings, a still mission for
// AutoShoot, the action camera's freeze).
#include <gtest/gtest.h>

#include "ai/ai_base.h"
#include "ai/ai_health.h"
#include "ai/ai_hit_box.h"
#include "engine/physics/box_collider.h"
#include "framework/combat/npc_brain.h"
#include "framework/combat/npc_hit_zone.h"
#include "game/gameplay/weapon_access.h"
#include "game/progress/progress_keys.h"
#include "game/weapons/auto_shoot.h"
#include "game/weapons/color_crosshair_by_target.h"
#include "game/weapons/view_ray.h"
#include "weapon_fixture.h"

using namespace vt;
using namespace vt::game;
using namespace vt::game::test;

namespace {

// The 0.1 s rate sets the numbers the tests count on: about five shots in half a second, about ten
// in a second. rifle runs first so that the two assignments override its values.
void automatic(WeaponBehavior& w) {
    rifle(w);
    w.fireRate = 0.1f;
    // Inverting the single water bit leaves the other layers set, so bullets pass through water
    // volumes and strike what lies behind.
    w.bulletMask = ~(1u << WeaponBehavior::kWaterLayer);
}

// A pistol's pace, with a clip that outlasts the test (no reload breaks the string of shots).
void pistol(WeaponBehavior& w) {
    rifle(w);
    w.fireRate = 0.16f;
    w.bulletsLeft = w.bulletsPerClip = w.bulletsToReload = 500;
    w.ammo = 1000;
    w.bulletMask = ~(1u << WeaponBehavior::kWaterLayer);
}

// Builds on automatic so that the two configurations share rate and mask and differ just in the
// trigger mode.
void semi_automatic(WeaponBehavior& w) {
    automatic(w);
    w.semiAuto = true;
}

// agent_parent: an enemy's hit box, the agent on the box's parent.
enum class Target { none, hit_box, npc_zone, npc_zone_no_brain, npc_body, plain_box, agent_parent };

}  // namespace

class AutoFire : public WeaponTest {
public:
    // A 1 m box `distance` ahead of the camera carrying what `kind` says.
    void place(Target kind, float distance = 10.f, int layer = 0) {
        if (kind == Target::none) return;
        GameObject* parent = nullptr;
        if (kind == Target::agent_parent) {
            parent = &engine.create_object("Enemy");
            parent->add_component<AiBase>();
            // The box at the enemy's own spot, so that turning to the player keeps it on the ray.
            parent->transform().set_position(camera->position() + camera->forward() * distance);
        }
        GameObject& o = engine.create_object("Target", parent ? &parent->transform() : nullptr);
        o.set_layer(layer);
        o.transform().set_position(camera->position() + camera->forward() * distance);
        o.add_component<BoxCollider>();
        switch (kind) {
            case Target::hit_box:
            case Target::agent_parent: o.add_component<AiHitBox>(); break;
            case Target::npc_zone:
            case Target::npc_zone_no_brain: {
                GameObject& npc = engine.create_object("Npc");
                auto* zone = o.add_component<NpcHitZone>();
                if (kind == Target::npc_zone) zone->npcBrain = npc.add_component<NpcBrain>();
                break;
            }
            case Target::npc_body: o.add_component<NpcBrain>(); break;
            default: break;
        }
    }
    // The enemy's health above the box that place(Target::agent_parent) made.
    AiHealth* give_health(float hit_points) {
        GameObject* enemy = engine.find("Enemy");
        if (!enemy) return nullptr;
        auto* health = enemy->add_component<AiHealth>();
        health->set_hit_points(hit_points);
        return health;
    }
    template <class Aid>
    Aid& add_aid() {
        Aid* aid = body->game_object().add_component<Aid>();
        frames(1);
        return *aid;
    }
    int shots_over(double s) {
        const int before = gun().bulletsLeft;
        seconds(s);
        return before - gun().bulletsLeft;
    }
};

// Each row rebuilds the scene and asks just whether the aid fires at all; the rate has its own
// test below.
TEST_F(AutoFire, AutoShootFiresOnlyAtHitBoxesAndNpcs) {
    struct Case {
        const char* name;
        Target target;
        bool fires;
        std::int32_t mode = 0;
        float distance = 10.f;
    };
    const Case cases[] = {
        {"nothing under the ray", Target::none, false},
        {"an enemy hit box", Target::hit_box, true},
        {"an NPC body part", Target::npc_zone, true},
        {"a body part without a brain", Target::npc_zone_no_brain, false},
        {"an NPC's own body", Target::npc_body, true},
        {"a wall", Target::plain_box, false},
        {"a hit box in a still mission", Target::hit_box, false, static_cast<std::int32_t>(Mode::Still)},
        {"a hit box in a zombie mission", Target::hit_box, true, static_cast<std::int32_t>(Mode::Zombie)},
        {"a hit box beyond the weapon's range", Target::hit_box, false, 0, 900.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        weapons.clear();
        sources.clear();
        // Written for mode 0 as well, so the still-mission row cannot leave its mode behind for
        // the rows after it.
        store().set_int(keys::Mode, c.mode);
        build(automatic);
        past_load_grace();
        place(c.target, c.distance);
        add_aid<AutoShoot>();
        EXPECT_EQ(shots_over(0.5) > 0, c.fires);
    }
}

TEST_F(AutoFire, ShotsComeAtTheFireRateForAutomaticAndSemiAutomaticWeapons) {
    for (Configure config : {Configure(automatic), Configure(semi_automatic)}) {
        weapons.clear();
        sources.clear();
        build(config);
        past_load_grace();
        place(Target::agent_parent);  // an enemy's hit box: both aids ask for every frame's shot
        add_aid<AutoShoot>();
        add_aid<ColorCrosshairByTarget>();
        const int shots = shots_over(1.0);
        // One second at 0.1 s per shot gives 10, with one either way for where the first shot
        // falls. If the requests of the two aids added up, the count would be near 20.
        EXPECT_GE(shots, 9);
        EXPECT_LE(shots, 11);
    }
}

TEST_F(AutoFire, SwitchedOffBySettingsAndForTheSceneByTheFreeze) {
    // Stored before the scene and the aids exist, so they start with the setting already off.
    store().set_string(kAutoFireKey, kAutoFireOff);
    build(automatic);
    past_load_grace();
    place(Target::agent_parent);
    EXPECT_FALSE(add_aid<AutoShoot>().canUse);
    add_aid<ColorCrosshairByTarget>();
    EXPECT_EQ(shots_over(0.5), 0) << "the setting switches every aid off";

    store().set_string(kAutoFireKey, "On");
    weapons.clear();
    sources.clear();
    build(automatic);
    past_load_grace();
    place(Target::hit_box);
    AutoShoot& aid = add_aid<AutoShoot>();
    ASSERT_TRUE(aid.canUse);
    // Proves that the aid was firing; without it, the zero after the freeze would show nothing.
    ASSERT_GT(shots_over(0.3), 0);
    ASSERT_NE(weapon_access().set_auto_fire_aid, nullptr);
    weapon_access().set_auto_fire_aid(false);  // what the action camera's freeze does
    EXPECT_EQ(shots_over(0.5), 0);
}

// A frozen game (the pause, the health offer) is a still world: the aid does not fire into it.
TEST_F(AutoFire, NoAidFiresWhileTheGameIsFrozen) {
    build(automatic);
    past_load_grace();
    place(Target::agent_parent);
    add_aid<AutoShoot>();
    add_aid<ColorCrosshairByTarget>();
    engine.time().set_time_scale(0.f);
    EXPECT_EQ(shots_over(1.0), 0);
    engine.time().set_time_scale(1.f);
    EXPECT_GT(shots_over(0.5), 0);
}

// The still mode is stored once and holds for both halves. Box and distance are the same in each,
// so the agent on the parent is what decides.
TEST_F(AutoFire, ColorCrosshairFiresAtAgentsInEveryModeButNotAtBareHitBoxes) {
    store().set_int(keys::Mode, static_cast<std::int32_t>(Mode::Still));
    build(automatic);
    past_load_grace();
    place(Target::hit_box);
    add_aid<ColorCrosshairByTarget>();
    EXPECT_EQ(shots_over(0.3), 0) << "a hit box with no agent above it";

    weapons.clear();
    sources.clear();
    build(automatic);
    past_load_grace();
    place(Target::agent_parent);
    add_aid<ColorCrosshairByTarget>();
    EXPECT_GT(shots_over(0.3), 0) << "an agent above the struck box, in a still mission";
}

TEST_F(AutoFire, TheGameplaySideReachesTheWeaponInHand) {
    build(automatic);
    past_load_grace();
    const WeaponAccess& access = weapon_access();
    ASSERT_NE(access.find, nullptr);
    // Compares addresses: the caller gets the very gun in hand, so writing AmmoUsed on the gun
    // must show through the access functions.
    EXPECT_EQ(access.find(), &gun());
    gun().AmmoUsed = 12;
    EXPECT_EQ(access.ammo_used(gun()), 12);
    access.fire(gun());
    // One call takes one round of the 30.
    EXPECT_EQ(gun().bulletsLeft, 29);
}

// The shot grid has to hold whichever clock times the shot: every two seconds the weapon samples
// the audio clock while fire is up, and the aid's shot in that frame is timed by the game clock.
TEST_F(AutoFire, NoTwoShotsCloserThanTheGunAllowsOverSeconds) {
    for (const bool both_aids : {false, true}) {
        SCOPED_TRACE(both_aids ? "both aids" : "AutoShoot alone");
        weapons.clear();
        sources.clear();
        build(pistol);
        past_load_grace();
        place(Target::agent_parent);
        add_aid<AutoShoot>();
        if (both_aids) add_aid<ColorCrosshairByTarget>();
        std::vector<double> shot_times;
        int clip = gun().bulletsLeft;
        for (int i = 0; i < static_cast<int>(7.0 / dt); ++i) {
            frames(1);
            if (gun().bulletsLeft < clip) shot_times.push_back(engine.time().time_exact());
            clip = gun().bulletsLeft;
        }
        ASSERT_GE(shot_times.size(), 30u);
        const double rate = gun().fireRate;
        for (std::size_t i = 1; i < shot_times.size(); ++i)
            EXPECT_GE(shot_times[i] - shot_times[i - 1], WeaponBehavior::kShotGuard * rate - 1e-6)
                << "shot " << i << " at " << shot_times[i];
        const double span = shot_times.back() - shot_times.front();
        EXPECT_LE(static_cast<double>(shot_times.size() - 1), span / rate + 1);
    }
}

TEST_F(AutoFire, NoAidFiresAtADeadEnemy) {
    for (int aid = 0; aid < 2; ++aid) {
        SCOPED_TRACE(aid == 0 ? "AutoShoot" : "ColorCrosshairByTarget");
        weapons.clear();
        sources.clear();
        build([](WeaponBehavior& w) {
            automatic(w);
            w.useWeaponKick = false;  // every shot where the view rests
            w.damage = 40;            // the first hit kills
        });
        past_load_grace();
        place(Target::agent_parent);
        AiHealth* health = give_health(30.f);
        ASSERT_NE(health, nullptr);
        const auto rounds = [this] { return gun().bulletsLeft + gun().ammo; };
        const int before = rounds();
        if (aid == 0)
            add_aid<AutoShoot>();
        else
            add_aid<ColorCrosshairByTarget>();
        for (int i = 0; i < 120 && !health->dead(); ++i) frames(1);
        ASSERT_TRUE(health->dead()) << "the aid shoots the living enemy";
        EXPECT_EQ(before - rounds(), 1);
        const int at_death = rounds();
        seconds(3);
        EXPECT_EQ(at_death - rounds(), 0) << "shots into the body";
    }

    weapons.clear();
    sources.clear();
    build(automatic);
    past_load_grace();
    place(Target::npc_zone);
    add_aid<AutoShoot>();
    ASSERT_GT(shots_over(0.3), 0);
    engine.find_object_of_type<NpcBrain>()->set_enabled(false);  // what an NPC's death does
    EXPECT_EQ(shots_over(1.0), 0) << "an NPC whose brain is off takes no damage";
}
