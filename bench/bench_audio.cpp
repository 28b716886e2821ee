#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "alloc_counter.h"
#include "engine/audio/builtin_clips.h"
#include "engine/audio/mixer.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 1024;

// Looping sources of built-in sounds, each resampled (pitch not 1), spread across the stereo field.
std::vector<vt::MixSource> looping_sources(size_t count, float volume) {
    const char* names[] = {"shot", "footsteps", "alarm", "explosion", "door", "hurt", "reload", "ambient_wind"};
    std::vector<vt::MixSource> sources(count);
    for (size_t i = 0; i < sources.size(); ++i) {
        vt::MixSource& s = sources[i];
        s.loop = true;
        s.volume = volume;
        s.pitch = 0.9f + 0.01f * static_cast<float>(i % 20);
        s.pan = static_cast<float>(i % 9) * 0.25f - 1.0f;
        s.play(vt::audio::builtin_clip(names[i % 8]), 0);
    }
    return sources;
}

std::vector<vt::MixSource*> pointers(std::vector<vt::MixSource>& sources) {
    std::vector<vt::MixSource*> list;
    for (vt::MixSource& s : sources) list.push_back(&s);
    return list;
}

// One second of sound rendered in blocks as the audio system does; the allocations it made.
std::uint64_t mix_one_second(vt::Mixer& mixer, const std::vector<vt::MixSource*>& list, std::vector<float>& block) {
    const std::uint64_t before = vt::allocation_count();
    for (int done = 0; done < kRate; done += kBlock) mixer.render(list, block.data(), std::min(kBlock, kRate - done));
    benchmark::DoNotOptimize(block.data());
    return vt::allocation_count() - before;
}

// 32 sources, half of them with a one-shot on top.
void BM_Mix32Sources(benchmark::State& state) {
    std::vector<vt::MixSource> sources = looping_sources(32, 0.5f);
    const std::vector<vt::MixSource*> list = pointers(sources);
    vt::Mixer mixer(kRate);
    std::vector<float> block(kBlock * 2);
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < sources.size(); i += 2)
            sources[i].play_one_shot(vt::audio::builtin_clip("click"), 0.5f, mixer.frame());
        allocs += mix_one_second(mixer, list, block);
    }
    state.counters["allocs_while_mixing"] = static_cast<double>(allocs);
    state.SetItemsProcessed(state.iterations() * kRate * 32);
}
BENCHMARK(BM_Mix32Sources)->Unit(benchmark::kMillisecond);

// 64 voices as a firefight has them: every source panned and low-passed (distance and walls), at
// three priorities, all under a cap of 64 so that every one is mixed, with the cap's choice and
// the limiter. "share_of_realtime" is the time taken over the second of sound made; the budget is
// 0.10, a tenth of one core.
void BM_Mix64PlacedFilteredVoices(benchmark::State& state) {
    std::vector<vt::MixSource> sources = looping_sources(64, 0.3f);
    for (size_t i = 0; i < sources.size(); ++i) {
        sources[i].cutoff_hz = 800.0f + 300.0f * static_cast<float>(i);
        sources[i].priority = static_cast<int>(i % 3) * 64;
    }
    const std::vector<vt::MixSource*> list = pointers(sources);
    vt::Mixer mixer(kRate);
    mixer.set_voice_limit(64);
    std::vector<float> block(kBlock * 2);
    std::uint64_t allocs = 0;
    for (auto _ : state) allocs += mix_one_second(mixer, list, block);
    state.counters["allocs_while_mixing"] = static_cast<double>(allocs);
    state.counters["voices"] = mixer.voices_sounding();
    state.counters["share_of_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kRate * 64);
}
BENCHMARK(BM_Mix64PlacedFilteredVoices)->Unit(benchmark::kMillisecond);

}  // namespace
