// Loading each shipped map of the build list, from its file to the first frame's navigation mesh:
// with the baked mesh read beside the scene (argument 1) against the mesh built again from the
// colliders (argument 0), side by side. `nav_share` is the part of the load that the navigation
// mesh took.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/navigation/navigation_system.h"
#include "engine/reflect/build_list.h"
#include "engine/storage/store.h"

namespace {

void BM_LoadMap(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    vt::set_store(vt::Store::open_in_memory());
    const int index = static_cast<int>(state.range(0));
    const bool baked = state.range(1) != 0;
    const auto list = vt::scene_build_list(vt::find_content_dir());
    if (index >= static_cast<int>(list.size())) {
        state.SkipWithError("the build list has no such map");
        return;
    }
    double nav_seconds = 0;
    for (auto _ : state) {
        auto engine = std::make_unique<vt::Engine>();
        engine->set_build_list(list);
        vt::navigation().set_use_baked(baked);
        engine->load_scene_now(index);
        state.PauseTiming();
        nav_seconds += vt::navigation().last_build_seconds();
        engine.reset();
        state.ResumeTiming();
    }
    state.SetLabel(list[static_cast<std::size_t>(index)].name);
    state.counters["nav_ms"] = benchmark::Counter(nav_seconds * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadMap)
    ->ArgsProduct({{2, 3, 4, 5, 6}, {0, 1}})
    ->ArgNames({"map", "baked"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
