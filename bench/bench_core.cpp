// The engine's frame at three object counts: plain updates, and the steady state of objects that
// keep a delayed call and a routine going, with its allocations per frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace {

class Spinner : public vt::Behaviour {
public:
    float angle = 0;
    void update() override { angle += vt::time().delta_time() * 90.f; }
};

// Schedules a delayed call and runs a short routine over and over, as gameplay code does.
class Busy : public vt::Behaviour {
public:
    int pings = 0;
    int frames = 0;
    void ping() { ++pings; }
    vt::Routine blink() {
        co_await vt::next_frame();
        co_await vt::wait_seconds(0.05);
        ++frames;
    }
    void update() override {
        if (!is_invoking("Ping")) invoke("Ping", 0.1f);
        if (running_routines("blink") == 0) start_routine("blink", blink());
    }
};

// A frame of N objects whose one component updates (the argument: N).
void BM_FrameUpdate(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    const auto objects = state.range(0);
    vt::Engine engine;
    for (std::int64_t i = 0; i < objects; ++i) engine.create_object("spinner").add_component<Spinner>();
    engine.step(1.0 / 60);
    for (auto _ : state) engine.step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * objects);
    vt::set_log_to_stderr(true);
}
BENCHMARK(BM_FrameUpdate)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

// A frame of N objects that each ask after, and keep up, one delayed call and one routine (the
// argument: N). The cost should grow in step with N, and a warm frame allocates nothing.
void BM_FrameSteadyState(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    vt::register_operation<&Busy::ping>("Ping");
    const auto objects = state.range(0);
    vt::Engine engine;
    for (std::int64_t i = 0; i < objects; ++i) engine.create_object("busy").add_component<Busy>();
    // Warm up: vectors and routine frames reach their working size.
    for (int i = 0; i < 120; ++i) engine.step(1.0 / 60);
    std::uint64_t before = vt::allocation_count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.step(1.0 / 60);
        ++frames;
    }
    std::uint64_t allocs = vt::allocation_count() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    vt::set_log_to_stderr(true);
}
BENCHMARK(BM_FrameSteadyState)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
