/*
 * Measures the engine's frame time and allocations in a small level built from JSON text, driven
 * by scripted keys and pointer moves. Walk loads the level and warms it up in its constructor;
 * level_frame then checks ready() before it times frame(). Both benchmarks share this path and
 * differ only in the flag that puts the player into the text.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"
#include "engine/storage/store.h"
#include "framework/player_agent.h"

namespace {

// A floor with a wall and a step; with the player prefab or without it.
const char* kLevel = R"({"name": "Walk", "objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
  {"name": "Wall", "position": [0, 2, 30], "components": [{"type": "BoxCollider", "fields": {"size": [200, 4, 1]}}]},
  {"name": "Step", "position": [8, 0.15, 0], "components": [{"type": "BoxCollider", "fields": {"size": [4, 0.3, 4]}}]}
  PLAYER
]})";

class Walk {
public:
    explicit Walk(bool with_player) {
        // A new in-memory store for each Walk, so values kept by one run do not reach the next.
        vt::set_store(vt::Store::open_in_memory());
        std::string text = kLevel;
        // The replacement brings its own leading comma, so the array stays valid JSON with the
        // player or without; 6 is the length of the marker.
        text.replace(text.find("PLAYER"), 6, with_player ? R"(, {"prefab": "player/Player", "position": [0, 0.02, 0]})" : "");
        auto lib = std::make_shared<vt::ContentLibrary>(vt::find_content_dir());
        vt::Problems problems;
        auto staged = lib->stage_scene_text(text, "walk.json", problems);
        if (!staged) {
            vt::log(vt::refusal_line("walk.json", problems));
            // Leaves ready_ false and keys_ null, so frame() must not be called after this return.
            return;
        }
        engine_.set_build_list({{"Walk", [staged](vt::Scene&, vt::Engine& e) { staged->build(e); }}});
        engine_.load_scene_now(0);
        keys_ = &vt::InputSystem::ensure(engine_).use_scripted_source();
        // Both keys are pressed once and never released here, so they stay down through warm-up
        // and measurement.
        keys_->hold_key(vt::KeyCode::w);
        keys_->hold_key(vt::KeyCode::left_shift);
        // Without a player there is nothing to look for, and the loaded level is enough.
        ready_ = !with_player || engine_.find_object_of_type<vt::PlayerAgent>();
        // Two seconds of warm-up, which is also three whole 40-frame pointer cycles, so measuring
        // starts at the beginning of a cycle.
        for (int i = 0; i < 120; ++i) frame();
    }
    bool ready() const { return ready_; }
    // Sprinting in a circle, turning with the mouse.
    void frame() {
        // The sideways move is constant, while 20 frames of +1 and 20 of -1 cancel out, so the
        // vertical input does not drift over a long run.
        keys_->move_pointer(vt::Vec2(4.f, (frame_++ % 40) < 20 ? 1.f : -1.f));
        engine_.step(1.0 / 60.0);
    }

private:
    vt::Engine engine_;
    vt::ScriptedInput* keys_ = nullptr;
    bool ready_ = false;
    int frame_ = 0;
};

// A frame of the level with the whole player (walker, look, camera, inventory, HUD, controls)
// beside the same level without it: the difference is what the player costs a frame.
void level_frame(benchmark::State& state, bool with_player) {
    vt::set_log_to_stderr(false);
    Walk walk(with_player);
    if (!walk.ready()) {
        state.SkipWithError("the level did not load");
        vt::set_log_to_stderr(true);
        return;
    }
    const std::uint64_t before = vt::allocation_count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        walk.frame();
        ++frames;
    }
    const std::uint64_t allocs = vt::allocation_count() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    vt::set_log_to_stderr(true);
}

void BM_LevelFrameWithoutPlayer(benchmark::State& state) { level_frame(state, false); }
void BM_LevelFrameWithPlayer(benchmark::State& state) { level_frame(state, true); }
BENCHMARK(BM_LevelFrameWithoutPlayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFrameWithPlayer)->Unit(benchmark::kMicrosecond);

}  // namespace
