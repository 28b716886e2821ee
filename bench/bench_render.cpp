// Enabling the components the front-end draws: the cost of each camera that joins the draw list
// and leaves it again, for scenes of growing size. A flat cost per camera is the goal.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"

namespace {

void BM_CamerasJoinAndLeave(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    vt::Engine engine;
    std::vector<vt::GameObject*> objects;
    objects.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        vt::GameObject& o = engine.create_object("Camera");
        o.add_component<vt::Camera>();
        objects.push_back(&o);
    }
    for (auto _ : state) {
        for (vt::GameObject* o : objects) o->set_active(false);
        for (vt::GameObject* o : objects) o->set_active(true);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CamerasJoinAndLeave)->Arg(1000)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace
