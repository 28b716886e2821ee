// A player with each of the seven guns, scripted: one shot into a wall, then fire held on an
// enemy's head until it dies. Every reported hit carries the gun's damage scaled by its box, the
// head box reports headshots, the death is raised once however long the firing goes on, and the
// shot's impacts, marks, tracers and shells come out of their pools and go back.
#include <gtest/gtest.h>

#include "ai/ai_base.h"
#include "ai/ai_health.h"
#include "ai/ai_hit_box.h"
#include "ai/ai_system.h"
#include "engine/navigation/nav_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"
#include "game/weapons/gun_table.h"
#include "effects_fixture.h"
#include "weapon_fixture.h"

using namespace vt;
using namespace vt::game;
using namespace vt::game::test;

namespace {

constexpr float kHeadMultiplier = 2, kTorsoMultiplier = 1;
constexpr float kEnemyHealth = 400;

struct Report {
    bool head;
    float multiplier;
    float scaled;
};

}  // namespace

class KillRun : public WeaponTest {
public:
    std::shared_ptr<ContentLibrary> lib = std::make_shared<ContentLibrary>(find_content_dir());
    EffectPools pools;
    AiHealth* enemy = nullptr;
    GameObject* wall_ = nullptr;
    std::vector<Report> reports;
    int deaths = 0, died_hooks = 0;
    std::array<int, EffectPools::kCount> most_out{};

    // An enemy with a head and a torso box, a wall behind it; placed once the view has its height.
    void enemy_scene(Engine& e) {
        pools.markLife = 2;
        pools.build(e);
        GameObject& wall = e.create_object("Wall");
        wall_ = &wall;
        wall.add_component<BoxCollider>()->set_size(Vec3(30, 10, 0.5f));
        GameObject& root = e.create_object("Enemy");
        
        root.add_component<NavAgent>();
        enemy = root.add_component<AiHealth>();
        enemy->set_hit_points(kEnemyHealth);
        root.add_component<AiBase>();
        enemy->onDeath.add_listener([this] { ++deaths; });
        auto box = [&](const char* part, Vec3 at, Vec3 size, float multiplier, bool head) {
            GameObject& o = e.create_object(part, &root.transform());
            o.set_tag("Flesh");
            o.transform().set_local_position(at);
            o.add_component<BoxCollider>()->set_size(size);
            auto* hb = o.add_component<AiHitBox>();
            hb->set_damage_multiplier(multiplier);
            hb->isHeadBox = head;
        };
        box("Head", Vec3(0, 1.6f, 0), Vec3(0.5f), kHeadMultiplier, true);
        box("Torso", Vec3(0, 0.95f, 0), Vec3(0.6f, 0.8f, 0.3f), kTorsoMultiplier, false);
    }
    void watch_pools(int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            for (int k = 0; k < EffectPools::kCount; ++k) most_out[k] = std::max(most_out[k], pools.out(k));
        }
    }
};

TEST_F(KillRun, EachGunKillsAnEnemyWithScaledHitsOneDeathAndPooledEffects) {
    Problems problems;
    const std::vector<GunRow> table = load_gun_table(lib->dir(), problems);
    ASSERT_EQ(table.size(), 7u);
    for (const GunRow& row : table) {

        SCOPED_TRACE(row.name);
        weapons.clear();
        sources.clear();
        reports.clear();
        deaths = died_hooks = 0;
        most_out.fill(0);
        std::string name = row.prefab.substr(std::string("prefabs/").size());
        name.resize(name.size() - std::string(".json").size());
        const GameObject* t = lib->prefab(name);
        ASSERT_NE(t, nullptr);
        more_scene = [this](Engine& e) { enemy_scene(e); };
        build_from({t});
        ai().hooks.player_hit = [this](AiHitBox& b, float scaled) {
            reports.push_back({b.isHeadBox, b.damage_multiplier(), scaled});
        };
        ai().hooks.died = [this](AiHealth&, float) { ++died_hooks; };
        WeaponBehavior& w = gun();
        past_load_grace();
        // The view stands where the walker put it: the enemy 4 m ahead, its head on the axis (the
        // shots follow the weapon's sway, so a small head farther off is missed now and then).
        enemy->transform().set_position(camera->position() + Vec3(0, -1.6f, 4));
        wall_->transform().set_position(camera->position() + Vec3(0, 0, 12));
        frames(1);

        look->SetLook(look->yaw + 25, 0);  // into the wall, clear of the enemy
        held.insert(PlayerAction::fire);
        watch_pools(1);
        held.clear();
        watch_pools(static_cast<int>(w.fireRate / dt) + 2);
        EXPECT_TRUE(reports.empty());
        EXPECT_GT(most_out[EffectPools::kImpact], 0) << "a hard impact on the wall";
        EXPECT_GT(most_out[EffectPools::kMark], 0) << "and a mark";

        const float ahead = look->yaw - 25;
        // Re-aimed taps at the gun's rate (semi-automatic guns fire once per press), reloads included.
        const int gap = static_cast<int>(w.fireRate / dt) + 2;
        auto tap = [&] {
            look->recoilX = look->recoilY = 0;  // the player aims again after every kick
            look->SetLook(ahead, 0);
            held.insert(PlayerAction::fire);
            watch_pools(1);
            held.clear();
            watch_pools(gap);
        };
        for (int i = 0; i < 300 && !enemy->dead(); ++i) tap();
        ASSERT_TRUE(enemy->dead()) << reports.size() << " hits, " << enemy->hit_points() << " left";
        for (int i = 0; i < 3; ++i) tap();  // firing goes on at the body

        ASSERT_FALSE(reports.empty());
        bool headshot = false;
        for (const Report& r : reports) {
            EXPECT_FLOAT_EQ(r.scaled, w.damage * r.multiplier);
            headshot = headshot || r.head;
        }
        EXPECT_TRUE(headshot) << "the head box reports the headshot";
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(died_hooks, 1);
        for (const int k : {int{EffectPools::kFleshImpact}, int{EffectPools::kTracer}, w.shellRBPoolIndex})
            EXPECT_GT(most_out[k], 0) << "pool entry " << k;

        watch_pools(60 * 6);  // past the shells' five seconds
        for (int k = 0; k < EffectPools::kCount; ++k) EXPECT_EQ(pools.out(k), 0) << "pool entry " << k << " back";
    }
}
