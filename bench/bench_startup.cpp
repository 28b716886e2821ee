// Peak memory of starting the game, against the process floor: `vantage --help` and the first
// headless frame, each as a fresh process (started by vantage-peak) beside a program that loads
// the same shared libraries and returns at once (vantage-floor). Peaks are the child's maximum resident set; the counters
// give each command's peak and how far above the floor it stands (medians of the iterations).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::filesystem::path next_to_me(const char* name) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / name;
}

// The peak resident set of one run of the command in KiB, measured by vantage-peak; -1 when it did
// not run cleanly.
long peak_kib(const std::vector<std::string>& command) {
    std::string line = next_to_me("vantage-peak").string();
    for (const std::string& a : command) line += " '" + a + "'";
    FILE* p = popen(line.c_str(), "r");
    if (!p) return -1;
    long kib = -1;
    if (std::fscanf(p, "%ld", &kib) != 1) kib = -1;
    return pclose(p) == 0 ? kib : -1;
}

double median_mib(std::vector<long> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : static_cast<double>(v[v.size() / 2]) / 1024.0;
}

enum Run { floor_only, help, first_frame };

void BM_StartupPeakMemory(benchmark::State& state) {
    const std::string floor = next_to_me("vantage-floor").string(), game = next_to_me("vantage").string();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "vt-bench-startup";
    std::vector<std::string> command;
    switch (static_cast<Run>(state.range(0))) {
        case floor_only: command = {floor}; break;
        case help: command = {game, "--help"}; break;
        case first_frame: command = {game, "--headless", "--frames", "1", "--data-dir", data.string()}; break;
    }
    std::vector<long> peaks, floors;
    for (auto _ : state) {
        const long peak = peak_kib(command), base = peak_kib({floor});
        if (peak < 0 || base < 0) {
            state.SkipWithError("a command did not run cleanly (build vantage and vantage-floor)");
            break;
        }
        peaks.push_back(peak);
        floors.push_back(base);
    }
    std::filesystem::remove_all(data);
    state.counters["peak_MiB"] = median_mib(peaks);
    state.counters["floor_MiB"] = median_mib(floors);
    state.counters["above_floor_MiB"] = median_mib(peaks) - median_mib(floors);
}
BENCHMARK(BM_StartupPeakMemory)
    ->ArgName("floor0_help1_frame2")
    ->Arg(floor_only)
    ->Arg(help)
    ->Arg(first_frame)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
