// Deaths of the rifleman prefab on a floor, side by side as ragdolls and as the death clip: a frame
// while ten bodies fall and settle (from the killing shots to 5 s later), and a frame in which one
// more figure dies (the ragdoll lent, set up from the pose and pushed; the pool of eight recycling
// the oldest body) among bodies already lying; and a frame of 100 living riflemen with and
// without the ragdoll component that keeps their bones' speed — with the allocations per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "ai/ai_base.h"
#include "ai/ai_health.h"
#include "ai/ai_hit_box.h"
#include "ai/ai_ragdoll.h"
#include "ai/ai_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"
#include "engine/storage/store.h"

namespace {

constexpr double kFrame = 1.0 / 60;

enum class Death { ragdoll, clip };

class Field {
public:
    Field(int count, Death death) {
        vt::set_log_to_stderr(false);
        vt::set_store(vt::Store::open_in_memory());
        std::string text = R"({"name": "Fall", "objects": [{"prefab": "Materials"},
            {"name": "Floor", "position": [0, -0.5, 0], "scale": [200, 1, 200], "components": [{"type": "BoxCollider"}]})";
        for (int i = 0; i < count; ++i)
            text += R"(, {"prefab": "enemies/Rifleman", "name": "Enemy", "position": [)" + std::to_string(3 * (i % 20)) +
                    ", 0, " + std::to_string(3 * (i / 20)) + "]}";
        text += "]}";
        auto lib = std::make_shared<vt::ContentLibrary>(vt::find_content_dir());
        vt::Problems problems;
        auto staged = lib->stage_scene_text(text, "fall.json", problems);
        if (!staged) return;
        engine_.set_build_list({{"Fall", [staged](vt::Scene&, vt::Engine& e) { staged->build(e); }}});
        engine_.load_scene_now(0);
        vt::ai().hooks.ragdoll_deaths = [death] { return death == Death::ragdoll; };
        std::vector<vt::AiBase*> agents;
        engine_.find_objects_of_type(agents);
        for (vt::AiBase* a : agents) {
            a->set_enabled(false);  // they stand where they are put
            auto* health = a->get_component<vt::AiHealth>();
            health->bodyRemovalDelay = 1e6f;
            std::vector<vt::AiHitBox*> boxes;
            a->game_object().get_components_in_children(boxes);
            for (vt::AiHitBox* b : boxes)
                if (!b->isHeadBox) torsos_.push_back(b);
        }
        for (int i = 0; i < 30; ++i) step();
    }
    bool ready() const { return !torsos_.empty(); }
    // Takes the ragdolls off the figures (their deaths would play the clip).
    void without_ragdolls() {
        std::vector<vt::AiRagdoll*> r;
        engine_.find_objects_of_type(r);
        for (vt::AiRagdoll* x : r) x->set_enabled(false);
    }
    int figures() const { return static_cast<int>(torsos_.size()); }
    void kill(int i) {
        vt::AiHitBox* box = torsos_[static_cast<std::size_t>(i) % torsos_.size()];
        box->PushAt(box->transform().position(), vt::Vec3(0.f, 0.f, -200.f));
        box->DamageByPlayer(1000.f);
    }
    void step() { engine_.step(kFrame); }

private:
    vt::Engine engine_;
    std::vector<vt::AiHitBox*> torsos_;
};

// Ten riflemen shot at once, then the frames of their fall and settling (5 s).
void run_settle(benchmark::State& state, Death death) {
    std::int64_t frames = 0, allocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Field field(10, death);
        if (!field.ready()) {
            state.SkipWithError("the rifleman prefab did not load");
            break;
        }
        for (int i = 0; i < field.figures(); ++i) field.kill(i);
        const std::uint64_t before = vt::allocation_count();
        state.ResumeTiming();
        for (int f = 0; f < 300; ++f) field.step();
        state.PauseTiming();
        allocs += static_cast<std::int64_t>(vt::allocation_count() - before);
        frames += 300;
        state.ResumeTiming();
    }
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    vt::set_log_to_stderr(true);
}

void BM_TenBodiesSettlingFrameRagdoll(benchmark::State& state) { run_settle(state, Death::ragdoll); }
void BM_TenBodiesSettlingFrameDeathClip(benchmark::State& state) { run_settle(state, Death::clip); }

// A frame with one more death, among 60 riflemen of which the dead ones lie (the pool of eight
// lends the oldest body's ragdoll again once all are out).
void run_death(benchmark::State& state, Death death) {
    Field field(60, death);
    if (!field.ready()) {
        state.SkipWithError("the rifleman prefab did not load");
        return;
    }
    for (int i = 0; i < 12; ++i) {
        field.kill(i);
        for (int f = 0; f < 20; ++f) field.step();
    }
    int next = 12;
    const std::uint64_t before = vt::allocation_count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        field.kill(next++);
        field.step();
        ++frames;
        if (next >= field.figures()) {
            state.SkipWithError("out of figures: run with fewer iterations");
            break;
        }
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(vt::allocation_count() - before) / static_cast<double>(frames) : 0.0;
    vt::set_log_to_stderr(true);
}

void BM_FrameWithADeathRagdoll(benchmark::State& state) { run_death(state, Death::ragdoll); }
void BM_FrameWithADeathDeathClip(benchmark::State& state) { run_death(state, Death::clip); }

// A frame of 100 living riflemen standing (their poses, hit boxes and agents' animation), with
// the ragdoll component that follows their bones for a fall, and without it.
void run_living(benchmark::State& state, bool ragdolls) {
    Field field(100, Death::ragdoll);
    if (!field.ready()) {
        state.SkipWithError("the rifleman prefab did not load");
        return;
    }
    if (!ragdolls) field.without_ragdolls();
    for (int f = 0; f < 30; ++f) field.step();
    const std::uint64_t before = vt::allocation_count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        field.step();
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(vt::allocation_count() - before) / static_cast<double>(frames) : 0.0;
    vt::set_log_to_stderr(true);
}

void BM_HundredLivingRiflemenFrame(benchmark::State& state) { run_living(state, true); }
void BM_HundredLivingRiflemenFrameNoRagdoll(benchmark::State& state) { run_living(state, false); }

}  // namespace

BENCHMARK(BM_HundredLivingRiflemenFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HundredLivingRiflemenFrameNoRagdoll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenBodiesSettlingFrameRagdoll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TenBodiesSettlingFrameDeathClip)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FrameWithADeathRagdoll)->Unit(benchmark::kMicrosecond)->Iterations(40);
BENCHMARK(BM_FrameWithADeathDeathClip)->Unit(benchmark::kMicrosecond)->Iterations(40);
