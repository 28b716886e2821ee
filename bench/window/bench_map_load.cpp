// Loading a map with its prop models beside loading it with the built-in primitives the props
// stood for before they were modelled: the scene load (objects, prefabs, the mission machinery)
// followed by the window's first draw of every renderer's mesh, each mesh read and uploaded once
// (a model: its file read, parsed, converted and uploaded; a primitive: built and uploaded). The
// primitive side draws each prop model's name as the box, ball or cylinder that stood there.
// Run under xvfb-run -a (the uploads need a GL context); times are per load, each map at both.
#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/build_list.h"
#include "engine/render/renderer.h"
#include "engine/storage/store.h"
#include "engine/window/front_end.h"
#include "engine/window/mesh_cache.h"
#include "engine/window/texture_cache.h"
#include "game/progress/progress_keys.h"

namespace {

using namespace vt;

// The primitive a prop model took the place of.
std::string_view primitive_for(std::string_view model) {
    for (std::string_view round : {"broadleaf", "pine", "snow_drift", "grave_stone", "grave_cross", "wreck"})
        if (model.ends_with(round)) return "sphere";
    if (model.ends_with("barrel")) return "cylinder";
    return "cube";
}

void BM_MapLoad(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const bool models = state.range(1) != 0;
    set_log_to_stderr(false);
    window::WindowOptions options;
    auto front = window::FrontEnd::open(options, {});
    if (!front) {
        state.SkipWithError("no display (run under xvfb-run -a)");
        return;
    }
    const std::filesystem::path content = find_content_dir();
    set_store(Store::open_in_memory());
    namespace keys = game::keys;
    store().set_string(keys::TutorialDone, keys::Done);
    // The still missions on the valleys, the campaign elsewhere.
    store().set_int(keys::Mode, static_cast<int>(scene >= 5 ? game::Mode::Still : game::Mode::Campaign));
    store().set_int(keys::CurrentLevel, 1);
    Engine engine;
    AudioSystem::ensure(engine);
    engine.set_build_list(scene_build_list(content));
    std::vector<Renderer*> renderers;
    int files = 0;
    for (auto _ : state) {
        engine.load_scene_now(scene);
        window::TextureCache textures(content);
        window::MeshCache meshes(content, textures);
        renderers.clear();
        engine.find_objects_of_type<Renderer>(renderers, true);
        std::set<std::string, std::less<>> seen;
        for (const Renderer* r : renderers) {
            const bool prop = r->mesh.starts_with("props/");
            const std::string_view name = prop && !models ? primitive_for(r->mesh) : std::string_view(r->mesh);
            if (prop && models) seen.emplace(r->mesh);
            benchmark::DoNotOptimize(meshes.get(name));
        }
        files = static_cast<int>(seen.size());
    }
    state.counters["renderers"] = static_cast<double>(renderers.size());
    state.counters["model_files"] = files;
}

// Maps 2 (the compound), 3 (the valley), 4 (the yard), 5 and 6 (the still valleys); 0 primitives, 1 models.
BENCHMARK(BM_MapLoad)
    ->ArgNames({"scene", "models"})
    ->Args({2, 0})->Args({2, 1})
    ->Args({3, 0})->Args({3, 1})
    ->Args({4, 0})->Args({4, 1})
    ->Args({5, 0})->Args({5, 1})
    ->Args({6, 0})->Args({6, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
