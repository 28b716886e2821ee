// The kit's prefabs together in one scene: scripted shots, arrows and a grenade at boxes, props, an
// NPC and a mine. Every effect shows, and once the effects have run their course every pooled
// object is back in its pool and the pool is whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/rigid_body.h"
#include "engine/reflect/scene_loader.h"
#include "framework/combat/arrow_projectile.h"
#include "framework/combat/breakable_prop.h"
#include "framework/combat/damage.h"
#include "framework/combat/explosive_prop.h"
#include "framework/combat/falling_prop.h"
#include "framework/combat/grenade_projectile.h"
#include "framework/combat/impact_effects.h"
#include "framework/combat/land_mine.h"
#include "framework/combat/npc_health.h"
#include "framework/combat/object_pool.h"
#include "framework/combat/shell_casing.h"
#include "framework/player_agent.h"
#include "support/engine_fixture.h"

using namespace vt;

namespace {

enum : int { kShell = 0, kArrow = 3, kGrenade = 4, kImpact = 5, kFlesh = 6, kMark = 9, kTracer = 10, kBlast = 11,
             kBreak = 12, kCamBullet = 19 };

class CombatRangeTest : public test::EngineTest {
protected:
    std::filesystem::path source() const {
        const char* src = std::getenv("VT_SOURCE_DIR");
        return std::filesystem::path(src ? src : ".");
    }
    void SetUp() override {
        auto lib = std::make_shared<ContentLibrary>(source() / "content");
        Problems p;
        auto staged = lib->stage_scene_file(source() / "tests/framework/combat/combat_range.json", p);
        ASSERT_TRUE(staged) << p.front().text();
        load([lib, staged](Scene&, Engine& e) { staged->build(e); });
        pool = ObjectPool::Instance();
        fx = ImpactEffects::Instance();
        player = engine.find("Player");
        ASSERT_TRUE(pool && fx && player);
        physics_world().sync_transforms();
    }

    // One shot as the weapon resolves it: the bullet's damage rules, then impact, mark, tracer
    // and an ejected shell.
    bool shoot(const Vec3& at, float damage) {
        const Vec3 from = player->transform().position() + Vec3(0, 0.6f, 0);
        const Vec3 dir = at - from;
        RaycastHit hit;
        fx->BulletTracers(dir, from, 3, 0, true);
        GameObject* shell = pool->SpawnPooledObj(kShell, from + Vec3(0.2f, 0, 0.3f), kIdentity);
        if (shell) {
            auto* casing = shell->get_component<ShellCasing>();
            casing->playerObj = player;
            casing->InitializeShell();
            shell->get_component<RigidBody>()->add_force(Vec3(1, 1, 0) * 0.01f, ForceMode::impulse);
        }
        if (!physics_queries().raycast(from, dir, hit, {.max_distance = 100, .triggers = QueryTriggers::ignore}))
            return false;
        DamageInfo info;
        info.amount = damage;
        info.direction = dir;
        info.attacker_position = from;
        info.by_player = true;
        combat::apply_hit_damage(*hit.game_object(), info, hit.rigid_body);
        const bool flesh = hit.game_object()->compare_tag("Flesh");
        fx->PlayImpactEffects(hit.collider, flesh ? hit.point - normalized(dir) * 0.2f : hit.point, false, false,
                              hit.normal);
        if (!flesh) fx->BulletMarks(hit, false);
        return true;
    }

    ObjectPool* pool = nullptr;
    ImpactEffects* fx = nullptr;
    GameObject* player = nullptr;
};

}  // namespace

TEST_F(CombatRangeTest, ShotsArrowsAndAGrenadeShowEveryEffectAndLeaveThePoolsWhole) {
    LogCapture log;
    GameObject* npc = engine.find("Npc");
    auto* crate = engine.find("Crate")->get_component<BreakableProp>();
    auto* sign = engine.find("HangingSign")->get_component<FallingProp>();
    auto* barrel = engine.find("Barrel")->get_component<ExplosiveProp>();
    auto* mine = engine.find("LandMine")->get_component<LandMine>();
    GameObject* slider = engine.find("Slider");
    EXPECT_EQ(pool->count(kCamBullet), 1);

    EXPECT_TRUE(shoot(Vec3(0, 1, 20), 10));  // the wall
    EXPECT_EQ(pool->in_use(kImpact), 1);
    EXPECT_EQ(pool->in_use(kMark), 1);
    EXPECT_EQ(pool->in_use(kTracer), 1);
    EXPECT_EQ(pool->in_use(kShell), 1);
    EXPECT_TRUE(shoot(npc->transform().position() + Vec3(0, 0.9f, 0), 30));
    EXPECT_TRUE(shoot(npc->transform().find("Head")->position(), 20));  // double on the head
    EXPECT_FLOAT_EQ(npc->get_component<NpcHealth>()->hitPoints, 30);
    EXPECT_EQ(pool->in_use(kFlesh), 2);
    EXPECT_EQ(pool->in_use(kMark), 1);  // no marks on flesh
    EXPECT_TRUE(shoot(sign->transform().position(), 5));
    EXPECT_TRUE(sign->fallen);
    for (int i = 0; i < 3; ++i) shoot(crate->transform().position(), 20);
    EXPECT_TRUE(crate->broken);
    EXPECT_EQ(pool->in_use(kBreak), 1);
    frames(1);

    // Arrows into the sliding box: they stick and ride along.
    for (float y : {0.6f, 1.4f}) {
        const Vec3 from = player->transform().position() + Vec3(-1, y - 1, 0.5f);
        const Vec3 dir = normalized(slider->transform().position() + Vec3(0, y - 1, 0) - from);
        GameObject* arrow = pool->SpawnPooledObj(kArrow, from, look_rotation(dir));
        ASSERT_NE(arrow, nullptr);
        physics_world().ignore_collision(*arrow->get_component<Collider>(), *player->get_component<Collider>());
        arrow->get_component<ArrowProjectile>()->InitializeProjectile();
        arrow->get_component<RigidBody>()->add_force(dir * 50.f, ForceMode::velocity_change);
    }
    for (int i = 0; i < 30; ++i) {
        slider->transform().set_position(slider->transform().position() + Vec3(0.02f, 0, 0));
        frames(1);
    }
    EXPECT_EQ(slider->transform().child_count(), 2);

    // A grenade rolled next to the barrel: the blast sets off the barrel, and the barrel the mine.
    GameObject* grenade = pool->SpawnPooledObj(kGrenade, Vec3(7, 0.2f, 13), kIdentity);
    ASSERT_NE(grenade, nullptr);
    grenade->get_component<GrenadeProjectile>()->fuseTimeAmt = 0.3f;
    frames(30);
    EXPECT_TRUE(barrel->exploded);
    EXPECT_TRUE(mine->exploded);
    EXPECT_GE(pool->in_use(kBlast), 2);

    // Twelve seconds on, everything with a lifetime is back; marks stay where they were left.
    frames(12 * 60);
    for (int index = 0; index < 20; ++index) {
        SCOPED_TRACE(index);
        if (index != kMark) {
            EXPECT_EQ(pool->in_use(index), 0);
        }
    }
    EXPECT_EQ(pool->in_use(kMark), 5);  // the wall, the sign, and three hidden with the broken crate
    EXPECT_EQ(slider->transform().child_count(), 0);
    EXPECT_FALSE(log.contains("no usable entry"));
    EXPECT_FALSE(log.contains("at its cap"));
}

// The camera bullet destroys itself on any contact; every later shot of the scene spawns entry 19
// again and gets a fresh bullet.
TEST_F(CombatRangeTest, TheCameraBulletIsReplacedAfterItDestroysItself) {
    for (int shot = 0; shot < 3; ++shot) {
        SCOPED_TRACE(shot);
        GameObject* bullet = pool->SpawnPooledObj(kCamBullet, Vec3(0, 1.6f, 2), kIdentity);
        ASSERT_NE(bullet, nullptr);
        EXPECT_TRUE(bullet->active_in_hierarchy());
        bullet->get_component<RigidBody>()->add_force(Vec3(0, 0, 80), ForceMode::velocity_change);
        Ref<GameObject> watch = bullet;
        for (int i = 0; i < 60 && watch; ++i) frames(1);
        EXPECT_FALSE(watch);  // it met the wall and destroyed itself
        EXPECT_EQ(pool->count(kCamBullet), 0);
    }
}
