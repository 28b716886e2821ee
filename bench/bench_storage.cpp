// The progress store: one durable write and one read against a file store, beside a minimal store
// that rewrites a whole preference file of 100 keys for every write; and a mission completion's
// writes (unlock, coins, experience, reads of the balances between) as one batch beside the same
// writes committed one by one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/storage/store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 100;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "vt-bench-store-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const std::vector<std::string>& keys() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> v;
        for (int i = 0; i < kKeys; ++i) v.push_back(fmt::format("Key{}", i));
        return v;
    }();
    return k;
}

// The baseline: the whole key set lives in memory and every write saves all of it to a temporary
// file, syncs it, renames it over the old file and syncs the folder.
class WholeFileStore {
public:
    explicit WholeFileStore(const fs::path& dir)
        : dir_(dir), file_(dir / "prefs.txt"), tmp_(dir / "prefs.txt.tmp") {}

    bool set_int(const std::string& key, std::int32_t value) {
        values_[key] = value;
        return save();
    }

private:
    bool save() {
        text_.clear();
        for (const auto& [k, v] : values_)
            fmt::format_to(std::back_inserter(text_), "{}\tint\t{}\n", k, v);
        const int fd = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        bool ok = ::write(fd, text_.data(), text_.size()) == static_cast<ssize_t>(text_.size());
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        ok = ok && ::rename(tmp_.c_str(), file_.c_str()) == 0;
        const int dir_fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir_fd < 0) return false;
        ok = ::fsync(dir_fd) == 0 && ok;
        ::close(dir_fd);
        return ok;
    }

    fs::path dir_, file_, tmp_;
    std::map<std::string, std::int32_t> values_;
    std::string text_;
};

void BM_StoreWrite(benchmark::State& state) {
    TempDir dir;
    const auto store = vt::Store::open(dir.path());
    for (int i = 0; i < kKeys; ++i) store->set_int(keys()[i], i);
    int i = 0;
    for (auto _ : state) {
        if (!store->set_int(keys()[i % kKeys], i)) state.SkipWithError("write failed");
        ++i;
    }
}
BENCHMARK(BM_StoreWrite);

void BM_StoreRead(benchmark::State& state) {
    TempDir dir;
    const auto store = vt::Store::open(dir.path());
    for (int i = 0; i < kKeys; ++i) store->set_int(keys()[i], i);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->get_int(keys()[i % kKeys]));
        ++i;
    }
}
BENCHMARK(BM_StoreRead);

void BM_StoreWriteWholeFile(benchmark::State& state) {
    TempDir dir;
    WholeFileStore store(dir.path());
    for (int i = 0; i < kKeys; ++i) store.set_int(keys()[i], i);
    int i = 0;
    for (auto _ : state) {
        if (!store.set_int(keys()[i % kKeys], i)) state.SkipWithError("write failed");
        ++i;
    }
}
BENCHMARK(BM_StoreWriteWholeFile);

// One campaign completion: the unlock key, then the balances read and written back.
void write_completion(vt::Store& store, int n) {
    store.set_string(fmt::format("Level{}", n), "Done");
    store.set_int("Coins", store.get_int("Coins") + 500);
    store.set_float("CurrentXP", store.get_float("CurrentXP") + 100.f);
    store.set_string("ChallegeUnlock", "Done");
}

void BM_CompletionBatched(benchmark::State& state) {
    TempDir dir;
    const auto store = vt::Store::open(dir.path());
    int n = 0;
    for (auto _ : state) {
        vt::Store::Batch batch(*store);
        write_completion(*store, n++);
        if (!batch.commit()) state.SkipWithError("commit failed");
    }
}
BENCHMARK(BM_CompletionBatched);

void BM_CompletionUnbatched(benchmark::State& state) {
    TempDir dir;
    const auto store = vt::Store::open(dir.path());
    int n = 0;
    for (auto _ : state) write_completion(*store, n++);
}
BENCHMARK(BM_CompletionUnbatched);

}  // namespace
