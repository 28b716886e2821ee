// The engine's physics layer beside Bullet's own calls on the same worlds in the same run, at three
// world sizes (the argument: boxes in the world):
// - ray and sphere casts through PhysicsQueries beside rayTest and convexSweepTest on the very
//   Bullet world the engine built, with the same seeded rays;
// - one fixed step of a pile of awake boxes through the engine's frame beside stepSimulation on a
//   plain Bullet world holding the same bodies (shapes, masses, poses, damping, thresholds).
// Read them as ratios: engine / raw at each size, and 4,000 / 1,000 for the growth.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/rigid_body.h"

namespace {

constexpr int kRays = 1024;  // a power of two: the benchmarks cycle through them with a mask
constexpr float kRayLength = 30.f;
constexpr float kSphereRadius = 0.3f;
constexpr float kStep = 0.02f;

struct Ray {
    vt::Vec3 origin, direction;
};

btVector3 bt(const vt::Vec3& v) { return btVector3(v.x, v.y, v.z); }

// Where a cast of kRayLength ends, with the direction made unit length as the engine makes it: a
// grazing hit on a box's edge can come and go with the last bit of the end point.
vt::Vec3 ray_end(const Ray& r) { return r.origin + r.direction / std::sqrt(glm::dot(r.direction, r.direction)) * kRayLength; }

// Static boxes of assorted sizes and turns in a 60-unit cube, and rays that start inside the cube
// (clear of the boxes).
struct BoxWorld {
    vt::Engine engine;
    std::vector<Ray> rays;
    explicit BoxWorld(int boxes) {
        vt::Random r(20240611u);
        for (int i = 0; i < boxes; ++i) {
            vt::GameObject& o = engine.create_object("Box");
            o.set_layer(i % 4);
            o.transform().set_position(vt::Vec3(r.range(-30.f, 30.f), r.range(-30.f, 30.f), r.range(-30.f, 30.f)));
            o.transform().set_rotation(r.rotation());
            o.add_component<vt::BoxCollider>()->set_size(
                vt::Vec3(r.range(0.5f, 3.f), r.range(0.5f, 3.f), r.range(0.5f, 3.f)));
        }
        vt::physics_world(engine).sync_transforms();
        // Rays start outside every box: from inside one, whether a ray hits the box it leaves turns
        // on rounding, and the two sides could not be held to the same hits.
        const vt::PhysicsQueries physics = vt::physics_queries(engine);
        std::vector<vt::Collider*> around;
        while (static_cast<int>(rays.size()) < kRays) {
            const vt::Vec3 origin(r.range(-25.f, 25.f), r.range(-25.f, 25.f), r.range(-25.f, 25.f));
            const vt::Vec3 direction = r.on_unit_sphere();
            if (physics.overlap_sphere(origin, kSphereRadius + 0.05f, around) == 0) rays.push_back(Ray{origin, direction});
        }
    }
    btDiscreteDynamicsWorld& bullet() { return vt::physics_world(engine).bullet_world(); }
};

bool raw_ray(btDiscreteDynamicsWorld& world, const Ray& r, btVector3& point) {
    const btVector3 from = bt(r.origin), to = bt(ray_end(r));
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    world.rayTest(from, to, cb);
    point = cb.m_hitPointWorld;
    return cb.hasHit();
}

// A sphere that starts inside a box does not hit it, as in the engine's casts.
struct SweepFromOutside final : btCollisionWorld::ClosestConvexResultCallback {
    using ClosestConvexResultCallback::ClosestConvexResultCallback;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool world_normal) override {
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, world_normal);
    }
};

bool raw_sphere(btDiscreteDynamicsWorld& world, const btSphereShape& sphere, const Ray& r, btVector3& point) {
    btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
    from.setOrigin(bt(r.origin));
    to.setOrigin(bt(ray_end(r)));
    SweepFromOutside cb(from.getOrigin(), to.getOrigin());
    world.convexSweepTest(&sphere, from, to, cb, 0);
    point = cb.m_hitPointWorld;
    return cb.hasHit();
}

// Both layers must agree before their times mean anything.
int engine_hits(BoxWorld& w, float radius) {
    const vt::PhysicsQueries physics = vt::physics_queries(w.engine);
    int n = 0;
    vt::RaycastHit hit;
    for (const Ray& r : w.rays)
        n += radius > 0 ? physics.sphere_cast(r.origin, radius, r.direction, hit, {.max_distance = kRayLength})
                        : physics.raycast(r.origin, r.direction, hit, {.max_distance = kRayLength});
    return n;
}

int raw_hits(BoxWorld& w, float radius) {
    const btSphereShape sphere(radius);
    int n = 0;
    btVector3 point;
    for (const Ray& r : w.rays) n += radius > 0 ? raw_sphere(w.bullet(), sphere, r, point) : raw_ray(w.bullet(), r, point);
    return n;
}

void check_agreement(benchmark::State& state, BoxWorld& w, float radius, int hits) {
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["boxes"] = static_cast<double>(state.range(0));
    if (engine_hits(w, radius) != raw_hits(w, radius)) state.SkipWithError("the engine and Bullet disagree on the hits");
}

void BM_RaycastEngine(benchmark::State& state) {
    BoxWorld w(static_cast<int>(state.range(0)));
    const vt::PhysicsQueries physics = vt::physics_queries(w.engine);
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = w.rays[i++ & (kRays - 1)];
        vt::RaycastHit hit;
        const bool got = physics.raycast(r.origin, r.direction, hit, {.max_distance = kRayLength});
        benchmark::DoNotOptimize(hit);
        hits += got;
    }
    check_agreement(state, w, 0.f, hits);
}

void BM_RaycastBulletRaw(benchmark::State& state) {
    BoxWorld w(static_cast<int>(state.range(0)));
    btDiscreteDynamicsWorld& world = w.bullet();
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        btVector3 point;
        hits += raw_ray(world, w.rays[i++ & (kRays - 1)], point);
        benchmark::DoNotOptimize(point);
    }
    check_agreement(state, w, 0.f, hits);
}

void BM_SphereCastEngine(benchmark::State& state) {
    BoxWorld w(static_cast<int>(state.range(0)));
    const vt::PhysicsQueries physics = vt::physics_queries(w.engine);
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = w.rays[i++ & (kRays - 1)];
        vt::RaycastHit hit;
        const bool got = physics.sphere_cast(r.origin, kSphereRadius, r.direction, hit, {.max_distance = kRayLength});
        benchmark::DoNotOptimize(hit);
        hits += got;
    }
    check_agreement(state, w, kSphereRadius, hits);
}

void BM_SphereCastBulletRaw(benchmark::State& state) {
    BoxWorld w(static_cast<int>(state.range(0)));
    btDiscreteDynamicsWorld& world = w.bullet();
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        // The engine makes its sphere per cast; so does the baseline.
        const btSphereShape sphere(kSphereRadius);
        btVector3 point;
        hits += raw_sphere(world, sphere, w.rays[i++ & (kRays - 1)], point);
        benchmark::DoNotOptimize(point);
    }
    check_agreement(state, w, kSphereRadius, hits);
}

BENCHMARK(BM_RaycastEngine)->Arg(250)->Arg(1000)->Arg(4000);
BENCHMARK(BM_RaycastBulletRaw)->Arg(250)->Arg(1000)->Arg(4000);
BENCHMARK(BM_SphereCastEngine)->Arg(250)->Arg(1000)->Arg(4000);
BENCHMARK(BM_SphereCastBulletRaw)->Arg(250)->Arg(1000)->Arg(4000);

// ---- the step -----------------------------------------------------------------------------------

// Crates in ten layers on a square ground, landed and stacked; the engine's bodies in `bodies`.
struct Pile {
    vt::Engine engine;
    std::vector<vt::RigidBody*> bodies;
    explicit Pile(int crates) {
        int side = 1;
        while (side * side * 10 < crates) ++side;
        vt::GameObject& ground = engine.create_object("Ground");
        ground.transform().set_position(vt::Vec3(0.f, -0.5f, 0.f));
        ground.add_component<vt::BoxCollider>()->set_size(vt::Vec3(400.f, 1.f, 400.f));
        for (int i = 0; i < crates; ++i) {
            vt::GameObject& o = engine.create_object("Crate");
            const int x = i % side, z = (i / side) % side, y = i / (side * side);
            o.transform().set_position(vt::Vec3(x * 1.5f, 0.6f + y * 1.2f, z * 1.5f));
            o.add_component<vt::BoxCollider>();
            bodies.push_back(o.add_component<vt::RigidBody>());
        }
        for (int i = 0; i < 150; ++i) engine.step(kStep);
    }
    btDiscreteDynamicsWorld& bullet() { return vt::physics_world(engine).bullet_world(); }
};

// A plain Bullet world with copies of every object of `from`: the same shapes (shared, Bullet only
// reads them), poses, velocities, masses, inertia, damping, friction and sleep settings, and none of
// the engine's filters, callbacks or transform synchronisation.
class RawBulletWorld {
public:
    explicit RawBulletWorld(btDiscreteDynamicsWorld& from) {
        world_.setGravity(from.getGravity());
        btCollisionObjectArray& objects = from.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject* o = objects[i];
            if (btRigidBody* b = btRigidBody::upcast(o); b && b->getInvMass() > 0) {
                btRigidBody::btRigidBodyConstructionInfo info(1.f / b->getInvMass(), nullptr, b->getCollisionShape(),
                                                              b->getLocalInertia());
                info.m_startWorldTransform = b->getWorldTransform();
                info.m_linearDamping = b->getLinearDamping();
                info.m_angularDamping = b->getAngularDamping();
                info.m_friction = b->getFriction();
                info.m_rollingFriction = b->getRollingFriction();
                info.m_restitution = b->getRestitution();
                info.m_linearSleepingThreshold = b->getLinearSleepingThreshold();
                info.m_angularSleepingThreshold = b->getAngularSleepingThreshold();
                auto copy = std::make_unique<btRigidBody>(info);
                copy->setLinearVelocity(b->getLinearVelocity());
                copy->setAngularVelocity(b->getAngularVelocity());
                world_.addRigidBody(copy.get());
                bodies_.push_back(copy.get());
                objects_.push_back(std::move(copy));
            } else {
                auto copy = std::make_unique<btCollisionObject>();
                copy->setCollisionShape(o->getCollisionShape());
                copy->setWorldTransform(o->getWorldTransform());
                copy->setFriction(o->getFriction());
                copy->setRestitution(o->getRestitution());
                copy->setCollisionFlags(o->getCollisionFlags());
                world_.addCollisionObject(copy.get());
                objects_.push_back(std::move(copy));
            }
        }
    }
    ~RawBulletWorld() {
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }
    RawBulletWorld(const RawBulletWorld&) = delete;
    RawBulletWorld& operator=(const RawBulletWorld&) = delete;

    void step() {
        for (btRigidBody* b : bodies_) b->activate(true);
        world_.stepSimulation(kStep, 0, kStep);
    }
    int awake() const {
        int n = 0;
        for (const btRigidBody* b : bodies_) n += b->isActive();
        return n;
    }
    int bodies() const { return static_cast<int>(bodies_.size()); }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<btRigidBody*> bodies_;
};

// Every body kept awake, so that each one is simulated: one frame of kStep, one fixed step.
void BM_PhysicsStep(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    Pile pile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (vt::RigidBody* b : pile.bodies) b->wake_up();
        pile.engine.step(kStep);
    }
    int awake = 0;
    for (vt::RigidBody* b : pile.bodies) awake += !b->is_sleeping();
    state.counters["awake_bodies"] = awake;
    vt::set_log_to_stderr(true);
}

void BM_PhysicsStepBulletRaw(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    Pile pile(static_cast<int>(state.range(0)));
    RawBulletWorld raw(pile.bullet());
    if (raw.bodies() != static_cast<int>(pile.bodies.size())) state.SkipWithError("the copy lacks bodies");
    for (auto _ : state) raw.step();
    state.counters["awake_bodies"] = raw.awake();
    vt::set_log_to_stderr(true);
}

BENCHMARK(BM_PhysicsStep)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepBulletRaw)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
