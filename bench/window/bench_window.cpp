// The window's drawing cost: a frame of 2,000 renderers and 200 user-interface elements, beside
// the world alone, the canvas alone and an empty frame, and 200 renderers of the gun models
// (whole, or one node each) beside 200 of built-in meshes, at 1280x720 (Mesa's software
// rasteriser under Xvfb in the measurements we report). Frames per second are the items per
// second; allocations per frame are counted (a steady frame makes none).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "alloc_counter.h"
#include "engine/core/transform.h"
#include "engine/reflect/build_list.h"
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
