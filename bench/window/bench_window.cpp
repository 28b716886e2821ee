// The window's drawing cost: a frame of 2,000 renderers and 200 user-interface elements, beside
// the world alone, the canvas alone and an empty frame, and 200 renderers of the gun models
// (whole, or one node each) beside 200 of built-in meshes, at 1280x720 (Mesa's software
// rasteriser under Xvfb in the measurements we report). Frames per second are the items per
// second; allocations per frame are counted (a steady frame makes none). Beside them, pinned to
// one core in the measurements we report: 2,000 renderers of 20 meshes, and a frame of the
// busiest map (the industrial yard, campaign level 3, forest weather) at each quality, with and
// without the sun's shadow.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "alloc_counter.h"
#include "engine/core/transform.h"
#include "engine/reflect/build_list.h"
#include "engine/storage/store.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "engine/window/front_end.h"

namespace {

using namespace vt;

void build(Engine& e, int renderers, int ui_elements, int models) {
    GameObject& cam = e.create_object("Main Camera");
    cam.set_tag("MainCamera");
    cam.add_component<Camera>()->far_clip_plane = 300.f;
    cam.transform().set_position({0.f, 12.f, -20.f});
    cam.transform().set_euler_angles({25.f, 0.f, 0.f});
    GameObject& sun = e.create_object("Sun");
    sun.add_component<Light>()->type = LightType::directional;
    sun.transform().set_euler_angles({50.f, 30.f, 0.f});
    for (int i = 0; i < 4; ++i) {
        GameObject& l = e.create_object("Lamp");
        l.add_component<Light>()->range = 15.f;
        l.transform().set_position({-30.f + 20.f * static_cast<float>(i), 3.f, 20.f});
    }
    const char* meshes[] = {"cube", "sphere", "cylinder", "capsule"};
    std::shared_ptr<Material> mats[4];
    for (int m = 0; m < 4; ++m) {
        mats[m] = assets().material("Mat" + std::to_string(m));
        mats[m]->set_color({0.3f + 0.2f * static_cast<float>(m), 0.6f, 0.9f - 0.2f * static_cast<float>(m), 1.f});
        if (m == 1) mats[m]->set_main_texture(assets().texture("checker"));
    }
    const int side = 50;
    for (int i = 0; i < renderers; ++i) {
        GameObject& o = e.create_object("Prop");
        o.transform().set_position({-50.f + 2.f * static_cast<float>(i % side), 0.f, 2.f * static_cast<float>(i / side)});
        Renderer* r = o.add_component<Renderer>();
        r->mesh = meshes[i % 4];
        r->set_shared_material(mats[(i / 4) % 4]);
    }
    const char* guns[] = {"guns/pistol", "guns/smg", "guns/shotgun", "guns/marksman", "guns/sniper",
                          "guns/heavy_sniper", "guns/assault_rifle"};
    for (int i = 0; i < models; ++i) {
        GameObject& o = e.create_object("Gun");
        o.transform().set_position({-20.f + 2.f * static_cast<float>(i % 20), 1.f, 2.f * static_cast<float>(i / 20)});
        o.transform().set_local_scale(Vec3(2.f));
        Renderer* r = o.add_component<Renderer>();
        r->mesh = guns[i % 7];
        if (i % 2) r->node = "body";
    }
    if (ui_elements == 0) return;
    GameObject& canvas = e.create_object("Canvas");
    canvas.add_component<Canvas>();
    for (int i = 0; i < ui_elements; ++i) {
        GameObject& o = e.create_object("Element", &canvas.transform());
        RectLayout& r = ensure_rect_layout(o);
        r.anchor_min = r.anchor_max = Vec2(0.f);
        r.size_delta = {110.f, 28.f};
        r.set_anchored_position({60.f + 120.f * static_cast<float>(i % 10), 30.f + 34.f * static_cast<float>(i / 10)});
        if (i % 2 == 0) {
            o.add_component<Image>()->color = {0.1f, 0.1f, 0.1f, 0.6f};
        } else {
            Text* t = o.add_component<Text>();
            t->set_text("Score <color=#ffcc00>1250</color>");
            t->font_size = 16;
            t->color = {1.f, 1.f, 1.f, 1.f};
        }
    }
}

void BM_WindowFrame(benchmark::State& state) {
    const int renderers = static_cast<int>(state.range(0));
    const int ui = static_cast<int>(state.range(1));
    const int models = static_cast<int>(state.range(2));
    Engine engine;
    window::WindowOptions o;
    auto front = window::FrontEnd::open(o, models ? find_content_dir() : std::filesystem::path());
    if (!front) {
        state.SkipWithError("no display (run under xvfb-run -a)");
        return;
    }
    engine.set_build_list({SceneDefinition{"Bench", [&](Scene&, Engine& e) { build(e, renderers, ui, models); }}});
    front->attach(engine);
    engine.load_scene_now(0);
    for (int i = 0; i < 5; ++i) front->frame(engine, 1.0 / 60.0);
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        const std::uint64_t before = vt::allocation_count();
        front->frame(engine, 1.0 / 60.0);
        allocs += vt::allocation_count() - before;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    state.counters["draw_calls"] = front->stats().draw_calls;
}

// Warms up, then times frames; the draw calls of the last frame are a counter.
void run_frames(benchmark::State& state, Engine& engine, window::FrontEnd& front, int warm_up) {
    for (int i = 0; i < warm_up; ++i) front.frame(engine, 1.0 / 60.0);
    for (auto _ : state) front.frame(engine, 1.0 / 60.0);
    state.SetItemsProcessed(state.iterations());
    state.counters["draw_calls"] = front.stats().draw_calls;
}

// 2,000 renderers of 20 meshes (five sizes of each primitive), each mesh with a material of its
// own, at a quality (0 low, 1 high).
void BM_ManyMeshes(benchmark::State& state) {
    Engine engine;
    auto front = window::FrontEnd::open(window::WindowOptions{}, {});
    if (!front) {
        state.SkipWithError("no display (run under xvfb-run -a)");
        return;
    }
    engine.set_build_list({SceneDefinition{"Bench", [&](Scene&, Engine& e) {
        build(e, 0, 0, 0);
        const char* prims[] = {"cube", "sphere", "cylinder", "capsule"};
        for (int i = 0; i < 2000; ++i) {
            const int mesh = i % 20;
            GameObject& g = e.create_object("Prop");
            g.transform().set_position({-50.f + 2.f * static_cast<float>(i % 50), 0.f, 2.f * static_cast<float>(i / 50)});
            g.transform().set_local_scale(Vec3(0.6f + 0.2f * static_cast<float>(mesh / 4)));
            Renderer* r = g.add_component<Renderer>();
            r->mesh = prims[mesh % 4];
            r->set_shared_material(assets().material("Mesh" + std::to_string(mesh)));
        }
    }}});
    front->attach(engine);
    engine.load_scene_now(0);
    render_system().quality().set_level(static_cast<int>(state.range(0)));
    run_frames(state, engine, *front, 5);
}

// The busiest map at a quality (0 low, 1 high); `shadows` 0 turns the sun's shadow off; with
// `passes` 1 each pass waits for the GPU and its time of the last frame is a counter.
void BM_MapFrame(benchmark::State& state) {
    const int quality = static_cast<int>(state.range(0));
    const bool passes = state.range(2) != 0;
    const auto content = find_content_dir();
    if (content.empty()) {
        state.SkipWithError("no content folder");
        return;
    }
    store().set_string("TutorialDone", "Done");
    store().set_int("Mode", 0);
    store().set_int("CurrentLevel", 3);
    store().set_int("CurrentWeather", 1);
    store().set_int("Quality", quality);
    Engine engine;
    window::WindowOptions options;
    options.stats = passes;
    auto front = window::FrontEnd::open(options, content);
    if (!front) {
        state.SkipWithError("no display (run under xvfb-run -a)");
        return;
    }
    engine.set_build_list(scene_build_list(content));
    front->attach(engine);
    engine.load_scene_now(4);
    render_system().quality().set_level(quality);
    if (state.range(1) == 0) render_settings().shadow_strength = 0.f;
    run_frames(state, engine, *front, 30);
    if (passes) {
        const window::FrameStats& f = front->stats();
        state.counters["shadow_ms"] = f.shadow_ms;
        state.counters["opaque_ms"] = f.opaque_ms;
        state.counters["sky_ms"] = f.sky_ms;
        state.counters["transparent_ms"] = f.transparent_ms;
        state.counters["ui_ms"] = f.ui_ms;
    }
}

BENCHMARK(BM_ManyMeshes)->ArgName("quality")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapFrame)
    ->ArgNames({"quality", "shadows", "passes"})
    ->Args({1, 1, 0})
    ->Args({1, 0, 0})
    ->Args({0, 0, 0})
    ->Args({1, 1, 1})
    ->Args({0, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_WindowFrame)
    ->ArgNames({"renderers", "ui", "models"})
    ->Args({0, 0, 0})
    ->Args({2000, 0, 0})
    ->Args({0, 200, 0})
    ->Args({2000, 200, 0})
    ->Args({200, 0, 0})
    ->Args({0, 0, 200})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
