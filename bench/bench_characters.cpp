// Skinned enemies without drawing: 100 riflemen whose bodies play their model's clips (half of
// them walking or running at speeds between the two clips' paces, a quarter standing and firing
// every 0.6 s, a quarter crouched), the firing ones and every other walker turning their upper
// body to aim at a point that circles them, each frame posing 20 bones, the skin's joint matrices
// and the hit boxes that ride them — beside the same figures with only their animation
// controllers (what the capsules cost) and the pose step alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "alloc_counter.h"
#include "engine/animation/animation_controller.h"
#include "engine/animation/animation_graph.h"
#include "engine/animation/skinned_pose.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kCount = 100;

std::shared_ptr<vt::AnimationGraph> graph() {
    auto g = std::make_shared<vt::AnimationGraph>();
    for (const auto& [name, type] : {std::pair{"Cover", vt::ParameterType::boolean}, {"Speed", vt::ParameterType::floating},
                                     {"Fire", vt::ParameterType::trigger}}) {
        vt::AnimationParameter p;
        p.name = name;
        p.type = type;
        g->parameters.push_back(p);
    }
    vt::AnimationLayer layer;
    for (const char* s : {"Stand", "Cover"}) {
        vt::AnimationState st;
        st.name = s;
        layer.states.push_back(st);
    }
    for (const auto& [from, to, mode] : {std::tuple{0, 1, vt::ConditionMode::is_set}, {1, 0, vt::ConditionMode::is_clear}}) {
        vt::AnimationTransition t;
        t.from = from;
        t.to = to;
        t.conditions.push_back({"Cover", mode, 0});
        layer.transitions.push_back(t);
    }
    g->layers.push_back(layer);
    return g;
}

struct Figure {
    vt::AnimationController* anim = nullptr;
    vt::SkinnedPose* pose = nullptr;
};

// A rifleman as the prefab makes it: a body with the controller (and the pose), and the head,
// torso and leg boxes beside it.
Figure figure(vt::Engine& e, int i, bool skinned, const std::shared_ptr<vt::AnimationGraph>& g) {
    vt::GameObject& root = e.create_object("Rifleman");
    root.transform().set_position({static_cast<float>(i % 10) * 3.f, 0, static_cast<float>(i / 10) * 3.f});
    vt::GameObject& body = e.create_object("Body", &root.transform());
    Figure f;
    f.anim = body.add_component<vt::AnimationController>();
    f.anim->graph = g;
    const auto box = [&](const char* name, vt::Vec3 at) {
        vt::GameObject& o = e.create_object(name, &root.transform());
        o.transform().set_local_position(at);
        return &o;
    };
    box("Head", {0, 1.602f, 0})->add_component<vt::SphereCollider>()->set_radius(0.15f);
    box("Torso", {0, 1.152f, 0})->add_component<vt::BoxCollider>()->set_size({0.45f, 0.6f, 0.3f});
    box("LegLeft", {-0.12f, 0.45f, 0})->add_component<vt::BoxCollider>()->set_size({0.15f, 0.85f, 0.15f});
    box("LegRight", {0.12f, 0.45f, 0})->add_component<vt::BoxCollider>()->set_size({0.15f, 0.85f, 0.15f});
    box("Muzzle", {0.05f, 1.16f, 0.95f});
    if (skinned) {
        f.pose = body.add_component<vt::SkinnedPose>();
        f.pose->model = "characters/rifleman";
        f.pose->states = {{"Stand", "", true}, {"Cover", "crouch", false}};
        f.pose->overlays = {{"Fire", "fire", 1.5f, "", "Shot", ""}};
        f.pose->attachments = {{"Head", "Head"}, {"Torso", "Chest"}, {"LegLeft", "Thigh.L"}, {"LegRight", "Thigh.R"},
                               {"Muzzle", "Muzzle"}};
    }
    return f;
}

enum class Cast { skinned, controllers_only };

void run(benchmark::State& state, Cast cast) {
    vt::set_log_to_stderr(false);
    vt::Engine engine;
    std::vector<Figure> figures;
    const auto g = graph();
    engine.set_build_list({{"Characters", [&](vt::Scene&, vt::Engine& e) {
                                for (int i = 0; i < kCount; ++i) figures.push_back(figure(e, i, cast == Cast::skinned, g));
                            }}});
    engine.load_scene_now(0);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (i % 4 == 3) figures[i].anim->set_bool("Cover", true);
        if (i % 2 == 0) figures[i].anim->set_float("Speed", 1.5f + 2.f * static_cast<float>(i % 10) / 10.f);
    }
    int frame = 0;
    const auto fire = [&] {
        if (++frame % 36 == 0)
            for (std::size_t i = 1; i < figures.size(); i += 4) figures[i].anim->set_trigger("Fire");
        if (cast != Cast::skinned) return;
        const float a = static_cast<float>(frame) * 0.02f;
        const vt::Vec3 target(15.f + 20.f * std::sin(a), 1.5f + std::sin(a * 0.7f), 15.f + 20.f * std::cos(a));
        for (std::size_t i = 0; i < figures.size(); ++i)
            if (i % 4 == 1 || i % 4 == 2) figures[i].pose->aim_at(target);
    };
    // Warm up: models read, every list at its working size, an overlay played through.
    for (int i = 0; i < 240; ++i) {
        fire();
        engine.step(kFrame);
    }
    const std::uint64_t before = vt::allocation_count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        fire();
        engine.step(kFrame);
        ++frames;
    }
    const std::uint64_t allocs = vt::allocation_count() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    vt::set_log_to_stderr(true);
}

void BM_CharactersSkinnedFrame(benchmark::State& state) { run(state, Cast::skinned); }
void BM_CharactersControllersOnlyFrame(benchmark::State& state) { run(state, Cast::controllers_only); }

// The poses alone, stepped straight (clips sampled, blended, bones composed, boxes moved).
void BM_CharactersPoseStep(benchmark::State& state) {
    vt::set_log_to_stderr(false);
    vt::Engine engine;
    std::vector<Figure> figures;
    const auto g = graph();
    engine.set_build_list({{"Characters", [&](vt::Scene&, vt::Engine& e) {
                                for (int i = 0; i < kCount; ++i) figures.push_back(figure(e, i, true, g));
                            }}});
    engine.load_scene_now(0);
    for (std::size_t i = 0; i < figures.size(); i += 2) figures[i].anim->set_float("Speed", 2.5f);
    for (int i = 0; i < 60; ++i) engine.step(kFrame);
    const std::uint64_t before = vt::allocation_count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        for (Figure& f : figures) f.pose->step(static_cast<float>(kFrame));
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(vt::allocation_count() - before) / static_cast<double>(frames) : 0.0;
    vt::set_log_to_stderr(true);
}

BENCHMARK(BM_CharactersSkinnedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharactersControllersOnlyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharactersPoseStep)->Unit(benchmark::kMicrosecond);

}  // namespace
