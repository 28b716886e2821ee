/*
 * Exercises the combat kit's damage paths in small scenes built in code. A blow made as a
 * DamageInfo goes through apply_hit_damage to the receivers on one object, while grenades, mines,
 * explosive props and direct explode calls spread damage over a radius. The builder passed to load
 * or load_with_pool fills pointers declared in the test, so the scene has to be loaded before they
 * are used. Tests then read hit points, state flags and event counts, running frames where fuses,
 * triggers or physics need time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat_fixture.h"
#include "engine/core/log.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/sphere_collider.h"
#include "framework/combat/breakable_prop.h"
#include "framework/combat/damage.h"
#include "framework/combat/explosion.h"
#include "framework/combat/explosive_prop.h"
#include "framework/combat/falling_prop.h"
#include "framework/combat/grenade_projectile.h"
#include "framework/combat/land_mine.h"
#include "framework/combat/npc_brain.h"
#include "framework/combat/npc_health.h"
#include "framework/combat/npc_hit_zone.h"
#include "framework/player_agent.h"

using namespace vt;

namespace {

// Tests that need pooled objects use the base fixture's pool. Its TearDown also removes the
// scripted damage hook, so a hook set in one test does not reach the next.
class DamageTest : public test::CombatTest {
protected:
    // The brain is handed back through brain_out only when a caller asks for it, to switch it off
    // or to link hit zones to it.
    static NpcHealth& npc(Engine& e, Vec3 at, NpcBrain** brain_out = nullptr) {
        GameObject& o = box(e, "Npc", at, Vec3(0.6f, 1.8f, 0.6f), combat::kNpcLayer);
        auto* brain = o.add_component<NpcBrain>();
        if (brain_out) *brain_out = brain;
        return *o.add_component<NpcHealth>();
    }
    // A mine at the origin: its trigger sphere on a kinematic body.
    static LandMine& mine_at(Engine& e) {
        GameObject& m = e.create_object("Mine");
        // Kinematic, so gravity does not pull the mine away from the origin while frames run.
        m.add_component<RigidBody>()->set_kinematic(true);
        m.add_component<SphereCollider>()->set_trigger(true);
        return *m.add_component<LandMine>();
    }
    // Marked as the player's doing, which the attackedByPlayer check relies on. The direction and
    // the attacker's position keep their defaults.
    static DamageInfo blow(float amount) {
        DamageInfo d;
        d.amount = amount;
        d.by_player = true;
        return d;
    }
};

}  // namespace

TEST_F(DamageTest, NpcReceiversTakeDamageOnlyThroughAnEnabledBrain) {
    NpcBrain* brain = nullptr;
    NpcHealth* health = nullptr;
    NpcHitZone* head = nullptr;
    load([&](Scene&, Engine& e) {
        health = &npc(e, Vec3(0.f), &brain);
        GameObject& h = box(e, "Head", Vec3(0, 1, 0), Vec3(0.3f), combat::kNpcLayer);
        head = h.add_component<NpcHitZone>();
        // The zone has no health of its own on this object; its link to the body's brain is what
        // lets a hit on the head reach the NPC's health.
        head->npcBrain = brain;
        head->damageMultiplier = 2;
    });
    int deaths = 0;
    health->onDie.add_listener([&] { ++deaths; });
    GameObject& body = health->game_object();

    // The result counts the receivers that took the damage: 1 for a hit that lands, 0 for one that
    // is refused.
    EXPECT_EQ(combat::apply_hit_damage(body, blow(10)), 1);
    EXPECT_EQ(combat::apply_hit_damage(head->game_object(), blow(10)), 1);
    EXPECT_FLOAT_EQ(health->hitPoints, 70);  // 10, then 10 × 2 through the head
    EXPECT_TRUE(brain->attackedByPlayer);

    brain->set_enabled(false);
    EXPECT_EQ(combat::apply_hit_damage(body, blow(10)), 0);
    EXPECT_EQ(combat::apply_hit_damage(head->game_object(), blow(10)), 0);
    // Calling the health directly must be refused as well, so the brain's state matters beyond the
    // choice of receivers in apply_hit_damage.
    health->TakeDamage(blow(10));
    EXPECT_FLOAT_EQ(health->hitPoints, 70);

    brain->set_enabled(true);
    // Infinite, negative and NaN amounts must reach no receiver. A negative blow would otherwise
    // heal, and a NaN would spoil every later comparison of the hit points.
    for (float bad : {kInfinity, -5.f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(combat::apply_hit_damage(body, blow(bad)), 0);
    // From 70 points, 40 × 2 leaves -10. The blow of 10 that follows must change nothing: the
    // points stay at -10 instead of -20 and onDie has fired once.
    combat::apply_hit_damage(head->game_object(), blow(40));  // 80: dead, once
    combat::apply_hit_damage(body, blow(10));
    EXPECT_TRUE(health->dead);
    EXPECT_FALSE(brain->enabled());
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(health->hitPoints, -10);
}

// Which receivers a bullet's damage reaches, by layer and by what the object carries.
TEST_F(DamageTest, LayerRulesPickTheReceivers) {
    // The first three flags say which components the object gets, the last three what one blow
    // must do to it.
    struct Row {
        const char* name;
        int layer;
        bool falling, breakable, explosive;
        bool falls, breaks, explodes;
    };
    const std::vector<Row> rows = {
        {"falling and breakable on 0", 0, true, true, false, true, true, false},
        {"breakable before explosive on 0", 0, false, true, true, false, true, false},
        {"explosive alone on 0", 0, false, false, true, false, false, true},
        {"breakable on 1", 1, false, true, false, false, true, false},
        {"falling on 1 is not looked at", 1, true, false, false, false, false, false},
        {"nothing on layer 5", 5, true, true, true, false, false, false},
    };
    // Filled in the order of the rows, so the same index finds an object and its expectations.
    std::vector<GameObject*> objects;
    load([&](Scene&, Engine& e) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            // The objects stand 40 units apart along x, so their boxes do not touch and the
            // exploding one has room around it.
            GameObject& o = box(e, r.name, Vec3(float(i) * 40, 0, 0), Vec3(1.f), r.layer);
            // Starts kinematic so that the check after the blow can tell that falling switched the
            // body over to normal physics.
            o.add_component<RigidBody>()->set_kinematic(true);
            if (r.falling) o.add_component<FallingProp>();
            // Five points against a blow of 10, so a single hit is enough wherever the prop is
            // reached at all.
            if (r.breakable) o.add_component<BreakableProp>()->hitPoints = 5;
            if (r.explosive) o.add_component<ExplosiveProp>()->hitPoints = 5;
            objects.push_back(&o);
        }
    });
    std::vector<std::string> scripted;
    // The hook holds a reference to the local list, so it must not outlive this test; the
    // fixture's TearDown clears it. It returns false, and the props must still react as their rows
    // say.
    combat::set_scripted_damage([&](GameObject& o, float) {
        scripted.push_back(o.name());
        return false;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        GameObject& o = *objects[i];
        combat::apply_hit_damage(o, blow(10));
        auto* f = o.get_component<FallingProp>();
        auto* b = o.get_component<BreakableProp>();
        auto* x = o.get_component<ExplosiveProp>();
        // A component the object does not carry counts as not having reacted, which also avoids
        // reading through a null pointer.
        EXPECT_EQ(f && f->fallen, rows[i].falls);
        EXPECT_EQ(b && b->broken, rows[i].breaks);
        EXPECT_EQ(x && x->exploded, rows[i].explodes);
        if (rows[i].falls) {
            EXPECT_FALSE(o.get_component<RigidBody>()->is_kinematic());
        }
    }
    EXPECT_EQ(scripted.size(), rows.size());  // the scripted hook is asked on every layer
}

TEST_F(DamageTest, BrokenPropsSetTheirPiecesFreeAndHide) {
    BreakableProp* crate = nullptr;
    GameObject* pieces = nullptr;
    load([&](Scene&, Engine& e) {
        GameObject& c = box(e, "Crate", Vec3(0, 1, 0), Vec3(1.f), combat::kBreakableLayer);
        crate = c.add_component<BreakableProp>();
        crate->hitPoints = 15;
        // The pieces hang under the crate and are switched off until it breaks.
        pieces = &e.create_object("Pieces", &c.transform());
        for (float x : {-0.3f, 0.3f}) {
            GameObject& p = e.create_object("Piece", &pieces->transform());
            p.transform().set_local_position(Vec3(x, 0, 0));
            p.add_component<RigidBody>();
            p.add_component<BoxCollider>()->set_size(Vec3(0.3f));
        }
        pieces->set_active(false);
        crate->brokenObject = pieces;
    });
    int broke = 0;
    crate->onBreak.add_listener([&] { ++broke; });
    // Of 15 points the first blow leaves 5, the second breaks the crate, and the third must not
    // fire onBreak again.
    crate->ApplyDamage(10);
    EXPECT_FALSE(crate->broken);
    crate->ApplyDamage(10);
    crate->ApplyDamage(10);
    EXPECT_EQ(broke, 1);
    EXPECT_FALSE(crate->game_object().active_in_hierarchy());
    EXPECT_TRUE(pieces->active_in_hierarchy());
    // Hiding the crate would hide its children too, so the pieces have to leave it to stay active.
    EXPECT_EQ(pieces->transform().parent(), nullptr);
    frames(2);
    // Child 0 is the piece made first, at x = -0.3, so away from the middle means a negative x
    // velocity.
    auto* left = pieces->transform().child(0)->game_object().get_component<RigidBody>();
    EXPECT_LT(left->velocity().x, 0);  // scattered away from the middle
}

// A grenade in a room: what is inside the radius and in the open is hurt, with less damage
// farther out; what stands behind the wall or outside the radius is not.
TEST_F(DamageTest, GrenadeHurtsWhatIsInsideTheRadiusAndNotBehindAWall) {
    GrenadeProjectile* grenade = nullptr;
    NpcHealth* near_npc = nullptr;
    NpcHealth* far_npc = nullptr;
    NpcHealth* hidden_npc = nullptr;
    NpcHealth* outside_npc = nullptr;
    BreakableProp* crate = nullptr;
    PlayerAgent* player = nullptr;
    RigidBody* ball = nullptr;
    load_with_pool(
        [&](Engine& e) {
            // The template stays inactive; the pool entry makes one copy ahead and allows two at
            // most.
            GameObject& g = make_template(e, "Grenade");
            auto* gp = g.add_component<GrenadeProjectile>();
            gp->explosionDamage = 100;
            gp->explosionRadius = 10;
            return std::vector{entry(g, 1, 2)};
        },
        [&](Engine& e) {
            near_npc = &npc(e, Vec3(2, 0, 0));
            far_npc = &npc(e, Vec3(3, 0, 6));
            box(e, "Wall", Vec3(-3, 0, 0), Vec3(0.5f, 4, 4));
            // At 5 units this NPC is well within the radius of 10, so only the wall at x = -3 can
            // spare it. The next one, at 14 units, is spared by distance alone.
            hidden_npc = &npc(e, Vec3(-5, 0, 0));
            outside_npc = &npc(e, Vec3(0, 0, -14));
            GameObject& c = box(e, "Crate", Vec3(0, 0, 3), Vec3(1.f), combat::kBreakableLayer);
            crate = c.add_component<BreakableProp>();
            // More points than the blast's 100 damage, so the crate is hurt without breaking and
            // its points can be compared.
            crate->hitPoints = 500;
            GameObject& p = e.create_object("Player");
            p.transform().set_position(Vec3(4, 0, 4));
            p.add_component<CharacterMover>();
            player = p.add_component<PlayerAgent>();
            GameObject& b = e.create_object("Ball");
            b.transform().set_position(Vec3(0, 0, -2));
            b.add_component<SphereCollider>();
            ball = b.add_component<RigidBody>();
            ball->set_use_gravity(false);
        });
    GameObject* g = pool->SpawnPooledObj(0, Vec3(0, 0.5f, 0), kIdentity);
    grenade = g->get_component<GrenadeProjectile>();
    // The scene has no floor; without this the grenade would drop away from the height of 0.5
    // during its fuse.
    g->get_component<RigidBody>()->set_use_gravity(false);
    grenade->fuseTimeAmt = 0.5f;
    // At 60 frames a second, 25 frames are about 0.42 s, short of the 0.5 s fuse, and the 10 after
    // them bring it to about 0.58 s.
    frames(25);
    EXPECT_FALSE(grenade->exploded);
    frames(10);
    EXPECT_TRUE(grenade->exploded);
    EXPECT_FALSE(pool->is_out(*g));  // back in its pool

    EXPECT_LT(near_npc->hitPoints, far_npc->hitPoints);
    EXPECT_LT(far_npc->hitPoints, 100);
    EXPECT_EQ(hidden_npc->hitPoints, 100);
    EXPECT_EQ(outside_npc->hitPoints, 100);
    EXPECT_LT(crate->hitPoints, 500);
    EXPECT_LT(player->hitPoints, 120);
    frames(1);
    // The ball lies at z = -2, so a push away from the blast gives it a negative z velocity.
    EXPECT_LT(ball->velocity().z, 0);  // pushed away from the blast
}

TEST_F(DamageTest, ABlastReachesAnNpcOnceWithItsNearestZonesBlow) {
    NpcHealth* health = nullptr;
    load([&](Scene&, Engine& e) {
        NpcBrain* brain = nullptr;
        health = &npc(e, Vec3(100, 0, 0), &brain);  // its own collider is far away
        // Were the first zone found to decide, the blow would be weaker than the one from the zone
        // at x = 1, so this order tells the two apart.
        for (float x : {3.f, 2.f, 1.f}) {  // the farthest first
            GameObject& z = box(e, "Zone", Vec3(x, 0, 0), Vec3(0.3f), combat::kNpcLayer);
            auto* zone = z.add_component<NpcHitZone>();
            zone->npcBrain = brain;
            zone->damageMultiplier = 3;
        }
    });
    ExplosionFields blast;
    blast.explosionDamage = 50;
    // The zones lie within 4 units and the NPC's own box does not, so damage can arrive only
    // through the zones. The nearest face is at 1 - 0.15 = 0.85, which makes the blow 50 × 0.7875
    // = 39.375 and leaves about 60.6 points.
    blast.explosionRadius = 4;
    combat::BlastReport r = combat::explode(blast, Vec3(0.f), nullptr, true);
    EXPECT_EQ(r.damaged, 1);
    // One blow, that of the nearest zone (1 - 0.85 / 4 of 50), not multiplied by the zones.
    EXPECT_NEAR(health->hitPoints, 100 - 50 * (1 - 0.85f / 4), 1e-3);
}

TEST_F(DamageTest, ExplosivePropsSetEachOtherOff) {
    ExplosiveProp* first = nullptr;
    ExplosiveProp* second = nullptr;
    ExplosiveProp* far = nullptr;
    load([&](Scene&, Engine& e) {
        // Pairs the address of each outer pointer with an x position, so the loop fills first,
        // second and far. With a radius of 5 the barrel at 3 is in reach of the first, and the one
        // at 30 of neither.
        for (auto [p, x] : {std::pair{&first, 0.f}, {&second, 3.f}, {&far, 30.f}}) {
            GameObject& o = box(e, "Barrel", Vec3(x, 0, 0));
            *p = o.add_component<ExplosiveProp>();
            (*p)->explosionRadius = 5;
        }
    });
    combat::apply_hit_damage(first->game_object(), blow(1000));
    // No frame runs between the blow and these checks, so the whole chain has to finish inside the
    // one call.
    EXPECT_TRUE(first->exploded);
    EXPECT_TRUE(second->exploded);
    EXPECT_FALSE(far->exploded);
    EXPECT_FALSE(first->game_object().active_in_hierarchy());
}

TEST_F(DamageTest, AMineGoesOffUnderThePlayer) {
    LandMine* mine = nullptr;
    PlayerAgent* player = nullptr;
    CharacterMover* mover = nullptr;
    load([&](Scene&, Engine& e) {
        mine = &mine_at(e);
        mine->explosionDamage = 80;
        GameObject& p = e.create_object("Player");
        p.transform().set_position(Vec3(0, 1, -4));
        mover = p.add_component<CharacterMover>();
        player = p.add_component<PlayerAgent>();
    });
    int went_off = 0;
    mine->onExplode.add_listener([&] { ++went_off; });
    // The player is still 4 units away, so the mine must stay quiet while frames merely pass.
    frames(3);
    EXPECT_FALSE(mine->exploded);
    // Steps of 0.2 reach the mine's centre after 20 rounds. The limit of 40 ends the test if
    // nothing happens, and the loop stops at the explosion so the player walks no farther.
    for (int i = 0; i < 40 && !mine->exploded; ++i) {
        mover->move(Vec3(0, 0, 0.2f));
        frames(1);
    }
    EXPECT_TRUE(mine->exploded);
    EXPECT_EQ(went_off, 1);
    EXPECT_LT(player->hitPoints, 120);
    // Counted from 120 points, the full 80 damage would leave 40, so the player must lose some
    // points but less than the full amount.
    EXPECT_GT(player->hitPoints, 40);
}

// Who else sets a mine off: objects named by type (on themselves or a parent) or by tag.
TEST_F(DamageTest, AMineKnowsEnemiesByTypeOrTag) {
    struct Row {
        const char* name;
        const char* type_on_parent;  // component type on the intruder's parent, or ""
        const char* tag;
        bool goes_off;
    };
    // The first two rows each give only one reason to go off, a type or a tag, so neither can
    // cover for the other.
    const std::vector<Row> rows = {{"listed type above", "NpcBrain", "Untagged", true},
                                   {"listed tag", "", "Raider", true},
                                   {"neither", "", "Untagged", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        LandMine* mine = nullptr;
        GameObject* intruder = nullptr;
        load([&](Scene&, Engine& e) {
            mine = &mine_at(e);
            mine->triggerTypes = {"NpcBrain"};
            mine->triggerTags = {"Raider"};
            GameObject& body = e.create_object("Walker");
            body.transform().set_position(Vec3(0, 0, 5));
            // An empty name adds no component. Any other must be known to the type registry,
            // because the result of find is dereferenced at once.
            if (*r.type_on_parent) body.add_component(*TypeRegistry::instance().find(r.type_on_parent));
            intruder = &box(e, "Foot", Vec3(0.f), Vec3(0.3f));
            intruder->transform().set_parent(&body.transform(), false);
            intruder->set_tag(r.tag);
            intruder->add_component<RigidBody>()->set_kinematic(true);
        });
        frames(2);
        // Moving the parent carries the foot, which holds the collider, into the mine's trigger.
        // The frames before let the scene run with the walker still away.
        intruder->transform().parent()->set_position(Vec3(0.f));
        frames(2);
        EXPECT_EQ(mine->exploded, r.goes_off);
    }
}

TEST_F(DamageTest, AGrenadeWithABadFuseUsesTheDefault) {
    load_with_pool([](Engine& e) {
        GameObject& g = make_template(e, "Grenade");
        g.add_component<GrenadeProjectile>();
        return std::vector{entry(g, 1, 1)};
    });
    // Starts listening before the frame in which the bad fuse is noticed, or the message would be
    // missed.
    LogCapture log;
    GameObject* g = pool->SpawnPooledObj(0, Vec3(0.f), kIdentity);
    auto* grenade = g->get_component<GrenadeProjectile>();
    // Set after spawning and still caught, so the fuse is checked once frames run and not just
    // when the object leaves the pool.
    grenade->fuseTimeAmt = -1;
    frames(1);
    EXPECT_TRUE(log.contains("fuse of -1"));
    EXPECT_FLOAT_EQ(grenade->fuseTimeAmt, GrenadeProjectile::kDefaultFuse);
}
