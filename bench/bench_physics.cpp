// Ray casts through the engine's physics layer beside Bullet's own rayTest on the very same world
// of 1,000 boxes and the same seeded rays, and one fixed step with 1,000 active bodies.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/rigid_body.h"

namespace {

constexpr int kBoxes = 1000;
constexpr int kRays = 1024;
constexpr float kRayLength = 30.f;

struct Ray {
    vt::Vec3 origin, direction;
};

// 1,000 static boxes of assorted sizes and turns in a 60-unit cube, and rays that start inside it.
struct BoxWorld {
    vt::Engine engine;
    std::vector<Ray> rays;
    BoxWorld() {
        vt::Random r(20240611u);
        for (int i = 0; i < kBoxes; ++i) {
            vt::GameObject& o = engine.create_object("Box");
            o.set_layer(i % 4);
            o.transform().set_position(vt::Vec3(r.range(-30.f, 30.f), r.range(-30.f, 30.f), r.range(-30.f, 30.f)));
            o.transform().set_rotation(r.rotation());
            o.add_component<vt::BoxCollider>()->set_size(
                vt::Vec3(r.range(0.5f, 3.f), r.range(0.5f, 3.f), r.range(0.5f, 3.f)));
        }
        for (int i = 0; i < kRays; ++i)
            rays.push_back(Ray{vt::Vec3(r.range(-25.f, 25.f), r.range(-25.f, 25.f), r.range(-25.f, 25.f)), r.on_unit_sphere()});
        vt::physics_world(engine).sync_transforms();
    }
};

int engine_hits(BoxWorld& w) {
    int n = 0;
    vt::RaycastHit hit;
    for (const Ray& r : w.rays) n += vt::physics_queries(w.engine).raycast(r.origin, r.direction, hit, {.max_distance = kRayLength});
    return n;
}

int raw_hits(BoxWorld& w) {
    int n = 0;
    btDiscreteDynamicsWorld& bw = vt::physics_world(w.engine).bullet_world();
    for (const Ray& r : w.rays) {
        btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        vt::Vec3 e = r.origin + r.direction * kRayLength;
        btVector3 to(e.x, e.y, e.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        bw.rayTest(from, to, cb);
        n += cb.hasHit();
    }
    return n;
}

void BM_RaycastEngine(benchmark::State& state) {
    BoxWorld w;
    const vt::PhysicsQueries physics = vt::physics_queries(w.engine);
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = w.rays[i++ & (kRays - 1)];
        vt::RaycastHit hit;
        bool got = physics.raycast(r.origin, r.direction, hit, {.max_distance = kRayLength});
        benchmark::DoNotOptimize(hit);
        hits += got;
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    if (engine_hits(w) != raw_hits(w)) state.SkipWithError("the engine and Bullet disagree on the hits");
}
BENCHMARK(BM_RaycastEngine);

void BM_RaycastBulletRaw(benchmark::State& state) {
    BoxWorld w;
    btDiscreteDynamicsWorld& bw = vt::physics_world(w.engine).bullet_world();
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = w.rays[i++ & (kRays - 1)];
        btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        vt::Vec3 e = r.origin + r.direction * kRayLength;
        btVector3 to(e.x, e.y, e.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        bw.rayTest(from, to, cb);
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
        hits += cb.hasHit();
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastBulletRaw);

// A pile of 1,000 boxes resting on the ground (kept awake, so every body is simulated), stepped
// through the engine's frame: one fixed step per frame of 0.02 s.
void BM_PhysicsStep1000(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    vt::Engine engine;
    vt::GameObject& ground = engine.create_object("Ground");
    ground.transform().set_position(vt::Vec3(0.f, -0.5f, 0.f));
    ground.add_component<vt::BoxCollider>()->set_size(vt::Vec3(200.f, 1.f, 200.f));
    std::vector<vt::RigidBody*> bodies;
    for (int i = 0; i < kBoxes; ++i) {
        vt::GameObject& o = engine.create_object("Crate");
        int x = i % 10, z = (i / 10) % 10, y = i / 100;
        o.transform().set_position(vt::Vec3(x * 1.5f, 0.6f + y * 1.2f, z * 1.5f));
        o.add_component<vt::BoxCollider>();
        bodies.push_back(o.add_component<vt::RigidBody>());
    }
    for (int i = 0; i < 150; ++i) engine.step(0.02);  // landed and stacked
    for (auto _ : state) {
        for (vt::RigidBody* b : bodies) b->wake_up();
        engine.step(0.02);
    }
    int awake = 0;
    for (vt::RigidBody* b : bodies) awake += !b->is_sleeping();
    state.counters["awake_bodies"] = awake;
    vt::set_log_to_stderr(true);
}
BENCHMARK(BM_PhysicsStep1000)->Unit(benchmark::kMicrosecond);

}  // namespace
