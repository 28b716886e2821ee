// The combat kit's pool and effects. Side by side: handing out and taking back pooled copies
// against instantiating and destroying the same objects, for an effect (renderer, particles,
// sound) and a physical shell; and a gameplay frame under 200 shots a second (impact, mark,
// tracer and, in the second variant, an ejected shell per shot) against the same scene idle,
// with the allocations per frame once ten seconds of fire have warmed the pools.
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "engine/audio/builtin_clips.h"
#include "engine/audio/sound_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "framework/combat/bullet_tracer.h"
#include "framework/combat/impact_effects.h"
#include "framework/combat/object_pool.h"
#include "framework/combat/shell_casing.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kBatch = 16;

vt::GameObject& effect_template(vt::Engine& e, const char* name) {
    vt::GameObject& t = e.create_object(name);
    t.add_component<vt::Renderer>()->mesh = "quad";
    auto* p = t.add_component<vt::ParticleSystem>();
    p->looping = false;
    p->max_particles = 32;
    p->rate_over_time = 200;
    t.add_component<vt::SoundSource>()->clip = vt::audio::builtin_clip("click");
    t.set_active(false);
    return t;
}

vt::GameObject& shell_template(vt::Engine& e) {
    vt::GameObject& t = e.create_object("Shell");
    t.add_component<vt::RigidBody>()->set_mass(0.02f);
    t.add_component<vt::BoxCollider>()->set_size(vt::Vec3(0.012f, 0.012f, 0.05f));
    t.add_component<vt::Renderer>()->mesh = "cube";
    t.add_component<vt::SoundSource>()->play_on_awake = false;
    t.add_component<vt::ShellCasing>()->shellSounds = {vt::audio::builtin_clip("click")};
    t.set_active(false);
    return t;
}

// A lifetime of 0 sets no timed return: such copies stay out until they are handed back or reused.
vt::ObjectPool::PoolEntry entry(vt::GameObject& prefab, int pre_warm, int cap, float lifetime, bool physical) {
    vt::ObjectPool::PoolEntry en;
    en.prefab = &prefab;
    en.preWarm = pre_warm;
    en.maxCount = cap;
    en.lifetime = lifetime;
    en.physical = physical;
    return en;
}

// The pool reads its entries when it is created, so it is made on an inactive object.
vt::ObjectPool& make_pool(vt::Engine& e, std::vector<vt::ObjectPool::PoolEntry> entries) {
    vt::GameObject& o = e.create_object("Pool");
    o.set_active(false);
    auto* pool = o.add_component<vt::ObjectPool>();
    pool->objRegistry = std::move(entries);
    o.set_active(true);
    return *pool;
}

// Runs body once per benchmark iteration and averages the allocations over them. What an iteration
// covers depends on the caller: a batch of 16 objects in the two pool comparisons, one frame in
// the firing benchmark. Warm-up has to be done before the call, or its allocations are averaged
// in.
template <class Body>
void count_allocations(benchmark::State& state, Body&& body) {
    const std::uint64_t before = vt::allocation_count();
    vt::trace_allocations(vt::allocation_trace_wanted());
    for (auto _ : state) body();
    vt::trace_allocations(false);
    const double allocs = static_cast<double>(vt::allocation_count() - before);
    state.counters["allocs_per_iteration"] = allocs / static_cast<double>(state.iterations());
}

// Arg 0: an effect; arg 1: a physical shell.
void BM_PoolSpawnAndReturn(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    vt::Engine engine;
    const bool physical = state.range(0) == 1;
    vt::GameObject& t = physical ? shell_template(engine) : effect_template(engine, "Fx");
    // Pre-warm and cap both equal the batch, so a cycle can take all 16 copies and leave none
    // idle. With lifetime 0 no copy goes back by timer during the step, which leaves the return to
    // the loop in cycle.
    vt::ObjectPool& pool = make_pool(engine, {entry(t, kBatch, kBatch, 0, physical)});
    std::vector<vt::GameObject*> out(kBatch);
    auto cycle = [&] {
        for (int i = 0; i < kBatch; ++i)
            out[static_cast<std::size_t>(i)] = pool.SpawnPooledObj(0, vt::Vec3(float(i), 1, 0), vt::kIdentity);
        // The copies live through one engine step before they go back. BM_InstantiateAndDestroy
        // steps once at the same place, so the two results differ by how the objects are obtained
        // and released.
        engine.step(kFrame);
        for (vt::GameObject* o : out) pool.ReturnToPool(*o);
    };
    for (int i = 0; i < 4; ++i) cycle();
    count_allocations(state, cycle);
    // Counts objects rather than cycles, so the reported rate is per object: 16 for each
    // iteration.
    state.SetItemsProcessed(state.iterations() * kBatch);
    vt::set_log_to_stderr(true);
}
BENCHMARK(BM_PoolSpawnAndReturn)->Arg(0)->Arg(1);

void BM_InstantiateAndDestroy(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    vt::Engine engine;
    const bool physical = state.range(0) == 1;
    vt::GameObject& t = physical ? shell_template(engine) : effect_template(engine, "Fx");
    std::vector<vt::GameObject*> out(kBatch);
    auto cycle = [&] {
        for (int i = 0; i < kBatch; ++i) {
            vt::GameObject* o = engine.instantiate(t, vt::Vec3(float(i), 1, 0), vt::kIdentity);
            // The template was switched off when it was built, so the copy is activated explicitly
            // to do the same work as a live pooled one.
            o->set_active(true);
            out[static_cast<std::size_t>(i)] = o;
        }
        engine.step(kFrame);
        for (vt::GameObject* o : out) engine.destroy(o);
    };
    for (int i = 0; i < 4; ++i) cycle();
    count_allocations(state, cycle);
    state.SetItemsProcessed(state.iterations() * kBatch);
    vt::set_log_to_stderr(true);
}
BENCHMARK(BM_InstantiateAndDestroy)->Arg(0)->Arg(1);

// A wall of 100 boxes in front of the shooter and the scene's pool and impact table.
struct FiringRange {
    // Declared first, so it is built before the constructor body creates objects in it and
    // destroyed after the other members. The pointers below refer to objects the engine made and
    // own nothing.
    vt::Engine engine;
    vt::ObjectPool* pool = nullptr;
    vt::ImpactEffects* fx = nullptr;
    vt::GameObject* shooter = nullptr;
    // The fixed seed gives every run the same sequence of aim points.
    vt::Random rng{777u};
    double owed = 0;  // shots due and not yet fired

    explicit FiringRange(bool shells) {
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) {
                vt::GameObject& b = engine.create_object("Brick");
                // Brick centres run from -4.5 to 4.5 across and from 0.5 to 9.5 up, at z 20. The
                // aim points in shot stay within those bounds.
                b.transform().set_position(vt::Vec3(float(x) - 4.5f, float(y) + 0.5f, 20));
                b.add_component<vt::BoxCollider>();
            }
        vt::GameObject& tracer = effect_template(engine, "Tracer");
        tracer.add_component<vt::BulletTracer>();
        // The order is a contract: impacts are entry 0, marks 1, tracers 2, and the indices given
        // to fx below rely on it. At 200 hits a second, impacts living 1 s keep about 200 copies
        // out, under their cap of 256, and tracers living 0.1 s about 20, under their 32
        // pre-warmed. Marks have no lifetime and reach their cap of 64 after 0.32 s.
        std::vector<vt::ObjectPool::PoolEntry> entries = {
            entry(effect_template(engine, "Impact"), 64, 256, 1.0f, false),
            entry(effect_template(engine, "Mark"), 64, 64, 0, false),
            entry(tracer, 32, 64, 0.1f, false),
        };
        // Appended last so that the other indices stay the same with or without shells. Entry 3
        // exists only in this case, so shot may be passed true only on a range built with shells.
        if (shells) entries.push_back(entry(shell_template(engine), 64, 64, 0, true));
        pool = &make_pool(engine, std::move(entries));
        vt::GameObject& f = engine.create_object("Effects");
        // Kept inactive while its surface and pool indices are filled in, as make_pool does for
        // the pool, so that it starts with them set.
        f.set_active(false);
        fx = f.add_component<vt::ImpactEffects>();
        fx->defaultSurface = vt::ImpactEffects::SurfaceEffect{};
        fx->defaultSurface.impactPoolIndex = 0;
        fx->defaultSurface.markPoolIndex = 1;
        fx->tracerPoolIndex = 2;
        f.set_active(true);
        shooter = &engine.create_object("Shooter");
        shooter->transform().set_position(vt::Vec3(0, 1.6f, 0));
        // frame fires before it steps the engine, so the first ray would be cast before any step.
        // The brick positions set above have to reach the physics world by then.
        vt::physics_world(engine).sync_transforms();
    }

    void shot(bool shells) {
        const vt::Vec3 from = shooter->transform().position();
        // Runs from the muzzle to a point on the wall's plane and is not normalised, so its length
        // is at least 20.
        const vt::Vec3 dir = vt::Vec3(rng.range(-4.f, 4.f), rng.range(0.5f, 9.f), 20) - from;
        fx->BulletTracers(dir, from, 3, 0, true);
        vt::RaycastHit hit;
        if (vt::physics_queries(engine).raycast(from, dir, hit, {.max_distance = 100})) {
            fx->PlayImpactEffects(hit.collider, hit.point, false, false, hit.normal);
            fx->BulletMarks(hit, false);
        }
        if (!shells) return;
        // A shot for which the pool gives no shell simply goes without one.
        if (vt::GameObject* s = pool->SpawnPooledObj(3, from + vt::Vec3(0.2f, -0.1f, 0.3f), vt::kIdentity)) {
            auto* casing = s->get_component<vt::ShellCasing>();
            casing->playerObj = shooter;
            casing->InitializeShell();
            // An impulse of 0.02 on the template's mass of 0.02 adds a speed of 1 along both x and
            // y.
            s->get_component<vt::RigidBody>()->add_force(vt::Vec3(0.02f, 0.02f, 0), vt::ForceMode::impulse);
        }
    }
    // One frame at 60 frames a second under `rate` shots a second.
    void frame(double rate, bool shells) {
        // Carries the fraction of a shot over to later frames. At 200 shots a second each frame
        // adds 3.33, so most frames fire 3 and about every third fires 4; at rate 0 nothing is
        // ever due.
        owed += rate * kFrame;
        for (; owed >= 1; owed -= 1) shot(shells);
        engine.step(kFrame);
    }
};

// Arg 0: impacts, marks and tracers; arg 1: also a shell per shot. Arg 2 (rate): shots a second.
void BM_FiringFrame(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    const bool shells = state.range(0) == 1;
    const double rate = static_cast<double>(state.range(1));
    FiringRange range(shells);
    // At 200 shots a second these 600 frames fire about 2,000 shots, far more than the 64 marks or
    // shells the pool may hold, so measuring begins with those entries already reusing copies.
    for (int i = 0; i < 600; ++i) range.frame(rate, shells);  // ten seconds of fire
    count_allocations(state, [&] { range.frame(rate, shells); });
    state.counters["live_impacts"] = range.pool->in_use(0);
    state.counters["live_marks"] = range.pool->in_use(1);
    vt::set_log_to_stderr(true);
}
// Each pair is the shell switch and the rate. The runs at rate 0 build the same scene and pools
// but fire nothing, which gives each variant its own idle baseline.
BENCHMARK(BM_FiringFrame)->Args({0, 0})->Args({0, 200})->Args({1, 0})->Args({1, 200})->Unit(benchmark::kMicrosecond);

}  // namespace
