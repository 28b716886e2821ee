/*
 * Times the mixer alone, with no engine around it, and counts the heap allocations made inside its
 * render calls. The sources are set up once and keep playing across iterations, while the
 * one-shots are started afresh in each.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "alloc_counter.h"
#include "engine/audio/builtin_clips.h"
#include "engine/audio/mixer.h"

namespace {

// One second of sound from 32 sources, each resampled (pitch not 1) and looping, half of them
// with a one-shot on top, rendered in blocks as the audio system does.
void BM_Mix32Sources(benchmark::State& state) {
    constexpr int kRate = 48000;
    constexpr int kBlock = 1024;
    const char* names[] = {"shot", "footsteps", "alarm", "explosion", "door", "hurt", "reload", "ready"};
    std::vector<vt::MixSource> sources(32);
    std::vector<vt::MixSource*> list;
    for (size_t i = 0; i < sources.size(); ++i) {
        // The list keeps pointers into the vector, so sources must not grow after this loop.
        vt::MixSource& s = sources[i];
        s.loop = true;
        s.volume = 0.5f;
        // Runs from 0.90 for the first source to 1.21 for the last.
        s.pitch = 0.9f + 0.01f * static_cast<float>(i);
        s.pan = static_cast<float>(i % 5) * 0.5f - 1.0f;
        s.play(vt::audio::builtin_clip(names[i % 8]), 0);
        list.push_back(&s);
    }
    vt::Mixer mixer(kRate);
    std::vector<float> block(kBlock * 2);
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < sources.size(); i += 2)
            sources[i].play_one_shot(vt::audio::builtin_clip("click"), 0.5f, mixer.frame());
        const std::uint64_t before = vt::allocation_count();
        // 48000 frames make 46 full blocks and a last one of 896.
        for (int done = 0; done < kRate; done += kBlock) {
            const int n = std::min(kBlock, kRate - done);
            mixer.render(list, block.data(), n);
        }
        // Starting the one-shots is timed but stays out of this count, a total over all
        // iterations.
        allocs += vt::allocation_count() - before;
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["allocs_while_mixing"] = static_cast<double>(allocs);
    state.SetItemsProcessed(state.iterations() * kRate * 32);
}
BENCHMARK(BM_Mix32Sources)->Unit(benchmark::kMillisecond);

}  // namespace
