#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_mesh_builder.h"
#include "engine/navigation/navigation_system.h"

namespace {

// A 200 x 200 m map: the floor, long walls and scattered crates.
vt::NavMeshBuilder battlefield() {
    vt::NavMeshBuilder b;
    b.add_box({0, -0.5f, 0}, {100, 0.5f, 100}, vt::kIdentity, vt::NavArea::walkable);
    vt::Random rng(17);
    for (int i = 0; i < 24; ++i) {
        const bool along_x = i % 2 == 0;
        const vt::Vec3 c(rng.range(-85.0f, 85.0f), 1.5f, rng.range(-85.0f, 85.0f));
        const float len = rng.range(8.0f, 25.0f);
        b.add_box(c, along_x ? vt::Vec3(len, 1.5f, 0.5f) : vt::Vec3(0.5f, 1.5f, len), vt::euler({0, rng.range(0.0f, 30.0f), 0}),
                  vt::NavArea::obstacle);
    }
    for (int i = 0; i < 150; ++i) {
        const float h = rng.range(0.5f, 2.5f);
        const vt::Vec3 c(rng.range(-95.0f, 95.0f), h, rng.range(-95.0f, 95.0f));
        b.add_box(c, {rng.range(0.5f, 2.0f), h, rng.range(0.5f, 2.0f)}, vt::euler({0, rng.range(0.0f, 90.0f), 0}),
                  vt::NavArea::obstacle);
    }
    return b;
}

void BM_NavMeshBuild(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    const vt::NavMeshBuilder geometry = battlefield();
    int polys = 0, tiles = 0;
    for (auto _ : state) {
        auto mesh = geometry.build({});
        polys = mesh ? mesh->polygon_count() : 0;
        tiles = mesh ? mesh->tile_count() : 0;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polys;
    state.counters["tiles"] = tiles;
    vt::set_log_to_stderr(true);
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

// Walks from one random point of the map to the next, for ever.
class Wanderer : public vt::Behaviour {
public:
    vt::Random* rng = nullptr;
    vt::NavAgent* agent = nullptr;
    void start() override {
        agent = get_component<vt::NavAgent>();
        pick();
    }
    void update() override {
        if (!agent->path_pending() && agent->remaining_distance() < 1.0f) pick();
    }
    void pick() {
        for (int tries = 0; tries < 8; ++tries)
            if (agent->set_destination({rng->range(-95.0f, 95.0f), 0, rng->range(-95.0f, 95.0f)})) return;
    }
};

void BM_NavAgents100(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    vt::Engine engine;
    auto& nav = engine.add_system<vt::NavigationSystem>();
    engine.set_build_list({vt::SceneDefinition{"field", [](vt::Scene&, vt::Engine&) {}}});
    engine.load_scene_now(0);
    nav.build(battlefield());
    vt::Random rng(3);
    int placed = 0;
    for (int i = 0; placed < 100 && i < 1000; ++i) {
        vt::Vec3 at;
        if (!nav.nearest_point({rng.range(-95.0f, 95.0f), 0, rng.range(-95.0f, 95.0f)}, at, 2.0f)) continue;
        vt::GameObject& o = engine.create_object("walker");
        o.transform().set_position(at);
        o.add_component<vt::NavAgent>();
        o.add_component<Wanderer>()->rng = &rng;
        ++placed;
    }
    // Warm up: paths planned, the crowd's and the engine's lists at their working size.
    for (int i = 0; i < 300; ++i) engine.step(1.0 / 60);
    const std::uint64_t before = vt::allocation_count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.step(1.0 / 60);
        ++frames;
    }
    const std::uint64_t allocs = vt::allocation_count() - before;
    state.counters["agents"] = nav.agent_count();
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    vt::set_log_to_stderr(true);
}
BENCHMARK(BM_NavAgents100)->Unit(benchmark::kMicrosecond);

}  // namespace
