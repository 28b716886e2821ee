// What one shot reaches: the receiver each layer and component combination hands the damage to,
// every pellet of a shotgun landing, and a pellet going on through water to what lies beyond.
#include <gtest/gtest.h>

#include "ai/ai_health.h"
#include "ai/ai_hit_box.h"
#include "engine/physics/box_collider.h"
#include "framework/combat/breakable_prop.h"
#include "framework/combat/npc_brain.h"
#include "framework/combat/npc_health.h"
#include "game/enemies/custom_damage_system.h"
#include "weapon_fixture.h"

using namespace vt;
using namespace vt::game;
using namespace vt::game::test;

namespace {

// Fires at boxes placed straight ahead of the camera and counts hits by the points their receivers
// lose. A test builds a gun with hitscan, waits out the load grace, places a box and attaches a
// receiver with add, which returns a function for reading its points. One frame later shoot fires,
// and the points are read again. Each pellet does 10 damage, so the loss divided by 10 is the
// number of hits. The bullet mask has every bit set, which leaves the layer rules of the receivers
// to decide the outcome.
void hitscan(WeaponBehavior& w) {
    rifle(w);
    w.fireRate = 0.1f;
    w.damage = 10;
    w.bulletMask = ~0u;
}

// npc and npc_sleeping get the same components and differ only in whether the brain is enabled.
enum class Receiver { scripted, npc, npc_sleeping, breakable, enemy_box };

}  // namespace

class Hits : public WeaponTest {
public:
    // A 2 m box `distance` ahead of the camera on `layer`.
    GameObject& box(float distance, int layer, const char* tag = "Untagged") {
        GameObject& o = engine.create_object("Target");
        o.set_layer(layer);
        o.set_tag(tag);
        // Measured from the camera as it stands now, so the scene must be built first. The
        // distance is to the centre of the box, and its near face is about 1 m closer.
        o.transform().set_position(camera->position() + camera->forward() * distance);
        o.add_component<BoxCollider>()->set_size(Vec3(2.f));
        return o;
    }
    // The receiver's hit points read back after the shot.
    std::function<float()> add(Receiver kind, GameObject& o) {
        switch (kind) {
            case Receiver::scripted: {
                auto* r = o.add_component<CustomDamageSystem>();
                // The reader holds a plain pointer to the component and is valid only while that
                // object exists.
                return [r] { return r->hitPoints; };
            }
            case Receiver::npc:
            case Receiver::npc_sleeping: {
                auto* r = o.add_component<NpcHealth>();
                o.add_component<NpcBrain>()->set_enabled(kind == Receiver::npc);
                return [r] { return r->hitPoints; };
            }
            case Receiver::breakable: {
                auto* r = o.add_component<BreakableProp>();
                return [r] { return r->hitPoints; };
            }
            case Receiver::enemy_box: {
                // The points belong to a separate enemy object, and the box that is hit becomes
                // its child. With a multiplier of 1 the damage arrives as the plain 10.
                GameObject& enemy = engine.create_object("Enemy");
                auto* health = enemy.add_component<AiHealth>();
                o.transform().set_parent(&enemy.transform());
                o.add_component<AiHitBox>()->set_damage_multiplier(1.f);
                return [health] { return health->hit_points(); };
            }
        }
        // Reached only by a value outside the enum; it keeps every path returning a reader.
        return [] { return 0.f; };
    }
    void shoot() {
        // Calls the gun directly, without going through the input, then runs two frames before the
        // caller reads the result.
        gun().Fire();
        frames(2);
    }
};

TEST_F(Hits, EachLayerHandsTheDamageToItsReceiver) {
    struct Case {
        const char* name;
        Receiver kind;
        int layer;
        float lost;
    };
    // The same receiver appears on and off the layers that count for it, so a loss of 0 comes from
    // the layer, or from the brain that is switched off, and not from a missed shot.
    const Case cases[] = {
        {"scripted target on any layer", Receiver::scripted, 7, 10},
        {"NPC with its brain on", Receiver::npc, 13, 10},
        {"NPC whose brain is off", Receiver::npc_sleeping, 13, 0},
        {"NPC off its layer", Receiver::npc, 0, 0},
        {"breakable on layer 1", Receiver::breakable, 1, 10},
        {"breakable on layer 0", Receiver::breakable, 0, 10},
        {"breakable elsewhere", Receiver::breakable, 7, 0},
        {"enemy hit box on layer 0", Receiver::enemy_box, 0, 10},
        {"enemy hit box elsewhere", Receiver::enemy_box, 13, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        weapons.clear();
        sources.clear();
        build(hitscan);
        past_load_grace();
        GameObject& target = box(10, c.layer);
        const auto points = add(c.kind, target);
        // Gives the new collider and receiver one frame before the points are read and the shot is
        // fired.
        frames(1);
        const float before = points();
        shoot();
        // Compared as a difference, so the receivers need not start with equal points.
        EXPECT_FLOAT_EQ(before - points(), c.lost);
    }
}

TEST_F(Hits, EveryShotgunPelletLandsAndWaterLetsThePelletThrough) {
    build([](WeaponBehavior& w) {
        hitscan(w);
        w.projectileCount = 8;
    });
    past_load_grace();
    const auto points = add(Receiver::scripted, box(10, 7, "Flesh"));
    frames(1);
    shoot();
    EXPECT_FLOAT_EQ(points(), 100 - 8 * 10) << "eight pellets, eight hits";

    weapons.clear();
    sources.clear();
    build(hitscan);
    past_load_grace();
    // The water box spans about 4 to 6 m and the target starts near 11 m. Only the target has a
    // receiver, so its loss of 10 shows that the pellet travelled past the water.
    box(5, WeaponBehavior::kWaterLayer, "Water");
    const auto beyond = add(Receiver::scripted, box(12, 7));
    frames(1);
    shoot();
    EXPECT_FLOAT_EQ(beyond(), 90) << "the pellet goes on from the water's surface";
}

TEST_F(Hits, ShotgunPelletsLandWithinTheirSpreadCone) {
    constexpr float kSpread = 0.05f, kDistance = 10;
    build([](WeaponBehavior& w) {
        hitscan(w);
        w.projectileCount = 8;
        w.shotSpread = kSpread;
        // Shorter than the 0.6 s between shots below, so none of the six is held back by the fire
        // rate.
        w.fireRate = 0.5f;
        w.useWeaponKick = false;  // the kick turns the gun, and the spray with it
    });
    past_load_grace();
    // The cone's whole footprint at 10 m, and a quarter of it just in front.
    auto target = [&](float distance, float half) {
        GameObject& o = box(distance, 7);
        // Replaces the 2 m cube with a plate 5 cm thick, so that hits are judged almost exactly at
        // the given distance.
        o.get_component<BoxCollider>()->set_size(Vec3(2 * half, 2 * half, 0.05f));
        auto* r = o.add_component<CustomDamageSystem>();
        // Far more than the 480 points that all the pellets together can take, so neither plate
        // runs out.
        r->hitPoints = 1e6f;
        return r;
    };
    // The cone's half-width at 10 m is 10 x 0.05 = 0.5 m, and 0.01 m is added so that a pellet on
    // the very edge still counts.
    CustomDamageSystem* footprint = target(kDistance, kDistance * kSpread + 0.01f);
    // Half as wide and high, 0.25 m to each side. Standing in front, it takes the central pellets
    // before they can reach the footprint.
    CustomDamageSystem* centre = target(kDistance - 0.1f, kDistance * kSpread * 0.5f);
    frames(1);
    constexpr int kShots = 6;
    for (int i = 0; i < kShots; ++i) {
        shoot();
        seconds(0.6);
    }
    // A pellet lands on one plate or the other, so both losses are added. Six shots of eight
    // pellets must give 48.
    const float pellets = (2e6f - footprint->hitPoints - centre->hitPoints) / 10;
    EXPECT_FLOAT_EQ(pellets, 8 * kShots) << "every pellet inside the cone";
    const float central = (1e6f - centre->hitPoints) / 10;
    EXPECT_GT(central, 0);
    EXPECT_LT(central, 8 * kShots) << "and spread over it, not all down the middle";
}
