// Enabling the components the front-end draws: the cost of each camera that joins the draw list
// and leaves it again, for scenes of growing size (a flat cost per camera is the goal); and the
// cost of reading the gun models from their files.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/reflect/build_list.h"
#include "engine/render/camera.h"
#include "engine/render/model_data.h"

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

// Reading the seven gun models from their files (what the window does once per model), with
// their triangles per read.
void BM_ReadGunModels(benchmark::State& state) {
    const auto dir = vt::find_content_dir() / "models" / "guns";
    const char* guns[] = {"pistol", "smg", "shotgun", "marksman", "sniper", "heavy_sniper", "assault_rifle"};
    int triangles = 0;
    for (auto _ : state) {
        triangles = 0;
        for (const char* g : guns) {
            std::string error;
            auto m = vt::load_model(dir / (std::string(g) + ".glb"), error);
            if (!m) {
                state.SkipWithError(error.c_str());
                return;
            }
            triangles += m->triangle_count();
        }
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_ReadGunModels)->Unit(benchmark::kMillisecond);

}  // namespace
