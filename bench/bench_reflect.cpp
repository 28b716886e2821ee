#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <boost/describe.hpp>
#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/reflect/scene_loader.h"
#include "engine/reflect/validate.h"

namespace {

class BenchMover : public vt::Behaviour {
public:
    float speed = 1;
    glm::vec3 direction{0, 0, 1};
    std::string label;
    vt::Ref<vt::GameObject> leader;
    vt::Ref<BenchMover> next;
    vt::SceneEvent arrived;
    void Stop() { speed = 0; }
    void Boost(float f) { speed *= f; }
    BOOST_DESCRIBE_CLASS(BenchMover, (), (speed, direction, label, leader, next, arrived, Stop, Boost), (), ())
};
VT_COMPONENT(BenchMover, "BenchMover");

// Units of a root and four children (five objects), each with a mover whose references point at
// its unit's root and at a sibling, and every fifth with a bound event of two calls.
std::string scene_of_units(int units) {
    std::string s = R"({"name": "Bench", "objects": [)";
    for (int u = 0; u < units; ++u) {
        const std::string unit = fmt::format("Unit{}", u);
        auto mover = [&](int k, const std::string& self) {
            std::string m = fmt::format(
                R"({{"type": "BenchMover", "fields": {{"speed": {}, "direction": [1, 0, {}], "label": "{}", "leader": "{}", "next": "{}/Part{}")",
                1 + k * 0.5, k, self, unit, unit, (k + 1) % 4);
            if (k % 5 == 0)
                m += fmt::format(R"(, "arrived": [{{"target": "{}", "call": "Stop"}}, {{"target": "{}/Part1", "call": "Boost", "arg": 2.0}}])",
                                 unit, unit);
            return m + "}}";
        };
        s += fmt::format(R"({}{{"name": "{}", "position": [{}, 0, 0], "components": [{}], "children": [)", u ? "," : "", unit,
                         u, mover(0, unit));
        for (int k = 0; k < 4; ++k)
            s += fmt::format(R"({}{{"name": "Part{}", "components": [{}]}})", k ? "," : "", k, mover(k + 1, unit));
        s += "]}";
    }
    return s + "]}";
}

// Staging and building a scene of 5 x N objects (the argument: N units); the time per object
// should stay flat as the scene grows.
void BM_LoadScene(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    const auto units = static_cast<int>(state.range(0));
    const std::string text = scene_of_units(units);
    auto library = std::make_shared<vt::ContentLibrary>("content");
    std::size_t objects = 0;
    for (auto _ : state) {
        auto engine = std::make_unique<vt::Engine>();
        engine->set_build_list({vt::SceneDefinition{"bench", [&](vt::Scene&, vt::Engine& e) {
                                    vt::Problems problems;
                                    auto staged = library->stage_scene_text(text, "bench.json", problems);
                                    if (staged) staged->build(e);
                                }}});
        engine->load_scene_now(0);
        objects = engine->active_scene()->objects().size();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    if (objects != static_cast<std::size_t>(units) * 5) state.SkipWithError("the scene did not load");
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["bytes"] = static_cast<double>(text.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(objects));
    vt::set_log_to_stderr(true);
}
BENCHMARK(BM_LoadScene)->Arg(200)->Arg(800)->Arg(3200)->Arg(16000)->Unit(benchmark::kMillisecond);

// The staging alone (the file read into standalone trees and dropped), without the engine's copy.
void BM_StageScene(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    const auto units = static_cast<int>(state.range(0));
    const std::string text = scene_of_units(units);
    auto library = std::make_shared<vt::ContentLibrary>("content");
    std::size_t objects = 0;
    for (auto _ : state) {
        vt::Problems problems;
        auto staged = library->stage_scene_text(text, "bench.json", problems);
        objects = staged ? staged->objects.size() : 0;
    }
    if (objects != static_cast<std::size_t>(units) * 5) state.SkipWithError("the scene did not stage");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(objects));
    vt::set_log_to_stderr(true);
}
BENCHMARK(BM_StageScene)->Arg(200)->Arg(800)->Arg(3200)->Arg(16000)->Unit(benchmark::kMillisecond);

// `vantage validate` on a scene file with one problem per object (an unknown component type):
// the time per problem should stay flat as the file grows.
void BM_ValidateProblems(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const auto file = std::filesystem::temp_directory_path() / fmt::format("vt-bench-problems-{}.json", n);
    {
        std::ofstream out(file);
        out << R"({"name": "Bench", "objects": [)";
        for (int i = 0; i < n; ++i)
            out << (i ? "," : "") << fmt::format(R"({{"name": "O{}", "components": [{{"type": "Missing{}"}}]}})", i, i);
        out << "]}";
    }
    std::size_t problems = 0;
    for (auto _ : state) problems = vt::validate_content({file}, {}).size();
    std::filesystem::remove(file);
    if (problems != static_cast<std::size_t>(n)) state.SkipWithError("not one problem per object");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ValidateProblems)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
