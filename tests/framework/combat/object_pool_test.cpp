/*
 * Tests the object pool through small registries built for each case: how copies are spawned,
 * reused, capped, timed, returned and replaced, and that none of this allocates once the scene is
 * loaded. Each test loads its registry through load_with_pool and then addresses the entries by
 * their position in it. An entry gives a pre-warm count, a cap, and optionally a lifetime in
 * seconds and whether the copy needs physics. The timed tests rely on 60 frames to the second.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "alloc_counter.h"
#include "combat_fixture.h"
#include "engine/core/log.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

using namespace vt;

namespace {

// Adds nothing to the combat fixture; it gives these tests a suite name of their own.
class ObjectPoolTest : public test::CombatTest {};

}  // namespace

TEST_F(ObjectPoolTest, SpawnsPlacedActiveCopiesWithZeroedVelocities) {
    load_with_pool([](Engine& e) { return std::vector{entry(make_template(e, "Shell"), 2, 4)}; });
    // Both pre-warmed copies exist before the first spawn, and the count includes resting ones.
    EXPECT_EQ(pool->count(0), 2);
    GameObject* a = pool->SpawnPooledObj(0, Vec3(1, 2, 3), angle_axis(90, kVecUp));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->active_in_hierarchy());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_NEAR(glm::distance(a->transform().position(), Vec3(1, 2, 3)), 0, 1e-5);
    auto* body = a->get_component<RigidBody>();
    // Left on the copy on purpose: a reused body must not carry the speed of its last use into the
    // next.
    body->set_velocity(Vec3(5, 0, 0));
    pool->ReturnToPool(*a);
    EXPECT_FALSE(a->active_in_hierarchy());
    GameObject* again = pool->SpawnPooledObj(0, Vec3(0.f), kIdentity);
    EXPECT_EQ(again, a);  // a resting copy is reused before a new one is made
    EXPECT_EQ(glm::length(body->velocity()), 0.f);
    EXPECT_EQ(pool->count(0), 2);
}

// Spawns beyond the pre-warm count, copies destroyed from outside, spawns again: every object
// handed out is alive and active, none twice at once, and destroyed copies are replaced.
TEST_F(ObjectPoolTest, ChurnWithCopiesDestroyedFromOutside) {
    load_with_pool([](Engine& e) { return std::vector{entry(make_template(e, "CamBullet"), 2, 6)}; });
    std::vector<GameObject*> out;
    // Five spawns from a pool warmed with 2 make it create 3 more, still below the cap of 6.
    for (int i = 0; i < 5; ++i) out.push_back(pool->SpawnPooledObj(0, Vec3(0.f), kIdentity));
    EXPECT_EQ(pool->count(0), 5);
    EXPECT_EQ(std::set<GameObject*>(out.begin(), out.end()).size(), 5u);

    // Destroyed behind the pool's back, which therefore still has them on record when the next
    // spawn comes.
    engine.destroy(out[0]);
    engine.destroy(out[3]);
    // Destroyed this frame, not yet gone: never handed out again.
    GameObject* fresh = pool->SpawnPooledObj(0, Vec3(0.f), kIdentity);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, out[0]);
    EXPECT_NE(fresh, out[3]);
    frames(1);
    // Four copies stay out: three of the first five and fresh. Each round takes one more and
    // either destroys it (rounds 0, 3, ... 18) or returns it, so the pool keeps meeting lost
    // copies and must neither hand them out nor count them towards its cap.
    for (int round = 0; round < 20; ++round) {
        GameObject* o = pool->SpawnPooledObj(0, Vec3(0.f), kIdentity);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->active_in_hierarchy());
        EXPECT_FALSE(o->destroy_pending());
        if (round % 3 == 0) engine.destroy(o);
        else pool->ReturnToPool(*o);
        frames(1);
    }
    EXPECT_LE(pool->count(0), 6);
}

// Uses a lifetime of 0, so no copy returns by itself and the cap is really reached.
TEST_F(ObjectPoolTest, AtItsCapTheOldestCopyInUseIsReusedWithOneLogLine) {
    load_with_pool([](Engine& e) { return std::vector{entry(make_template(e, "Mark", false), 1, 3, 0, false)}; });
    LogCapture log;
    GameObject* first = pool->SpawnPooledObj(0, Vec3(0.f), kIdentity);
    GameObject* second = pool->SpawnPooledObj(0, Vec3(0.f), kIdentity);
    pool->SpawnPooledObj(0, Vec3(0.f), kIdentity);
    // The fourth spawn takes the first copy and the fifth the second: a reused copy counts as the
    // newest, otherwise first would be taken twice. Both spawns hit the cap, but one line is
    // logged.
    EXPECT_EQ(pool->SpawnPooledObj(0, Vec3(1.f), kIdentity), first);
    EXPECT_EQ(pool->SpawnPooledObj(0, Vec3(1.f), kIdentity), second);
    EXPECT_EQ(pool->count(0), 3);
    EXPECT_EQ(pool->in_use(0), 3);
    EXPECT_EQ(log.count("at its cap"), 1);
}

TEST_F(ObjectPoolTest, CopiesComeBackAfterTheirLifetime) {
    load_with_pool([](Engine& e) {
        // The impact has a lifetime of its own, while the arrow has none and is timed by
        // ReturnAfter below, so both ways of returning run side by side.
        return std::vector{entry(make_template(e, "Impact", false), 3, 8, 0.5f, false),
                           entry(make_template(e, "Arrow"), 1, 2)};
    });
    for (int i = 0; i < 6; ++i) pool->SpawnPooledObj(0, Vec3(0.f), kIdentity);
    GameObject* arrow = pool->SpawnPooledObj(1, Vec3(0.f), kIdentity);
    pool->ReturnAfter(*arrow, 0.2f);
    EXPECT_EQ(pool->in_use(0), 6);
    frames(15);  // 0.25 s
    EXPECT_FALSE(pool->is_out(*arrow));
    EXPECT_EQ(pool->in_use(0), 6);
    frames(18);  // 0.55 s
    EXPECT_EQ(pool->in_use(0), 0);
    // The copies have gone back to rest and were not destroyed.
    EXPECT_EQ(pool->count(0), 6);
}

// An attached mark has no lifetime, so the grenade's return is what must bring it back. It must
// also be detached, or the next grenade would appear with an old mark on it.
TEST_F(ObjectPoolTest, ACopyComingBackBringsBackTheCopiesParentedToIt) {
    load_with_pool([](Engine& e) {
        return std::vector{entry(make_template(e, "Grenade"), 1, 2),
                           entry(make_template(e, "Mark", false), 1, 4, 0, false)};
    });
    GameObject* grenade = pool->SpawnPooledObj(0, Vec3(0.f), kIdentity);
    GameObject* mark = pool->SpawnPooledObj(1, Vec3(0.f), kIdentity);
    mark->transform().set_parent(&grenade->transform(), true);
    pool->ReturnToPool(*grenade);
    EXPECT_FALSE(pool->is_out(*mark));
    GameObject* again = pool->SpawnPooledObj(0, Vec3(0.f), kIdentity);
    ASSERT_EQ(again, grenade);
    EXPECT_EQ(again->transform().child_count(), 0);
}

// The function gets just the object, so it must find out which of two pools it came from. An
// object from neither is switched off instead.
TEST_F(ObjectPoolTest, ReturnOrHideFindsTheCopysOwnPool) {
    ObjectPool* second = nullptr;
    GameObject* loose = nullptr;
    load_with_pool([](Engine& e) { return std::vector{entry(make_template(e, "Shell"), 1, 2)}; },
                   [&](Engine& e) {
                       GameObject& t = make_template(e, "Grenade");
                       second = e.create_object("Second pool").add_component<ObjectPool>();
                       second->objRegistry = {entry(t, 1, 2)};
                       loose = &e.create_object("Loose");
                   });
    GameObject* a = pool->SpawnPooledObj(0, Vec3(0.f), kIdentity);
    GameObject* b = second->SpawnPooledObj(0, Vec3(0.f), kIdentity);
    return_or_hide(*a);
    return_or_hide(*b);
    return_or_hide(*loose);
    EXPECT_EQ(pool->in_use(0), 0);
    EXPECT_EQ(second->in_use(0), 0);
    EXPECT_FALSE(loose->active_self());
}

TEST_F(ObjectPoolTest, BadEntriesAndIndicesSpawnNothingAndLogOnce) {
    // Started before the load, because the complaints about bad entries are logged during it.
    LogCapture log;
    load_with_pool([](Engine& e) {
        auto no_body = entry(make_template(e, "Bare", false), 1, 2);  // physical, but no body
        auto none = entry(make_template(e, "X"), 1, 2);
        none.prefab = nullptr;
        // Asks for 5 copies with a cap of 2 and has a negative lifetime; both are put right, and
        // the entry stays usable.
        auto odd = entry(make_template(e, "Odd"), 5, 2, -1);
        return std::vector{no_body, none, odd};
    });
    EXPECT_TRUE(log.contains("needs a collider and a rigid body"));
    EXPECT_TRUE(log.contains("stay out until returned"));
    EXPECT_EQ(pool->count(2), 2);  // the pre-warm count is cut to the cap
    // Drops the messages of the load, so the count below covers the failed spawns alone.
    log.clear();
    // Six calls with four different indices; the repeats of 7 and 0 add no line.
    for (int index : {0, 1, 7, -1, 7, 0}) EXPECT_EQ(pool->SpawnPooledObj(index, Vec3(0.f), kIdentity), nullptr);
    EXPECT_EQ(log.count("no usable entry"), 4);  // one line per index, also for the reserved place 1
    // The good entry keeps index 2, although the two before it are unusable.
    EXPECT_NE(pool->SpawnPooledObj(2, Vec3(0.f), kIdentity), nullptr);
}

TEST_F(ObjectPoolTest, WarmSpawnsAndReturnsDoNotAllocate) {
    load_with_pool([](Engine& e) {
        GameObject& fx = make_template(e, "Fx", false);
        fx.add_component<Renderer>();
        return std::vector{entry(fx, 16, 16, 0.1f, false)};
    });
    // Spawns 8 copies and waits 8 frames, about 0.13 s, so their lifetime of 0.1 s ends and they
    // are back before the next cycle.
    auto cycle = [&] {
        for (int i = 0; i < 8; ++i) pool->SpawnPooledObj(0, Vec3(float(i), 0, 0), kIdentity);
        frames(8);
    };
    // Two unmeasured cycles let any storage that grows with use reach its size; the ten that
    // follow must then manage without allocating.
    cycle();
    cycle();
    const auto before = allocation_count();
    for (int i = 0; i < 10; ++i) cycle();
    EXPECT_EQ(allocation_count() - before, 0u);
}

// A copy's first spawn may come long after the load (an effect that plays only on some surface):
// switching its tree on and its particles' first emission then allocate nothing either.
TEST_F(ObjectPoolTest, CopiesFirstSpawnedAfterTheLoadAllocateNothing) {
    load_with_pool([](Engine& e) {
        (void)render_system();  // as in any map, which draws something from its load on
        GameObject& fx = make_template(e, "Sparks", false);
        // The particles sit on a child, so activating the copy has to switch on a whole tree. At
        // 600 particles per second about 10 appear in each frame.
        auto* sparks = e.create_object("Glow", &fx.transform()).add_component<ParticleSystem>();
        sparks->max_particles = 50;
        sparks->rate_over_time = 600;
        return std::vector{entry(fx, 12, 12, 0, false)};  // out until returned: each spawn a fresh copy
    });
    frames(2);
    std::vector<GameObject*> spawned;
    // Reserved beforehand, as push_back runs inside the measured part and would otherwise allocate
    // itself.
    spawned.reserve(12);
    const auto before = allocation_count();
    trace_allocations(allocation_trace_wanted());
    for (int i = 0; i < 12; ++i) {
        spawned.push_back(pool->SpawnPooledObj(0, Vec3(float(i), 0, 0), kIdentity));
        // A frame after each spawn brings the copy's first emission into the measured part.
        frames(1);
    }
    frames(2);
    trace_allocations(false);
    EXPECT_EQ(allocation_count() - before, 0u);
    // Checked after the measurement: zero allocations would prove little if no particles had
    // appeared.
    for (GameObject* fx : spawned) {
        ASSERT_NE(fx, nullptr);
        EXPECT_GT(fx->get_component_in_children<ParticleSystem>()->particle_count(), 0);  // they did emit
    }
}
