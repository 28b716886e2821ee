// Whatever the store holds, the game plays on: every key the game reads, set to hostile values
// (negative, zero, huge, beyond 32 bits, of another type, NaN and infinities, a megabyte of
// text, bytes that are not UTF-8), through every scene of the build list in every mission
// family. No crash, no sanitizer report, and at most one log line per refused key.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/reflect/build_list.h"
#include "engine/storage/store.h"
#include "engine/storage/temp_dir.h"
#include "game/progress/progress_keys.h"
#include "game/progress/progress_ranges.h"

using namespace vt;
using namespace vt::game;

namespace {

// Every key the game reads for its value, and a sample of those it reads for their presence.
const std::vector<std::string> kValueKeys = {
    std::string(keys::Mode),        std::string(keys::CurrentLevel),       std::string(keys::CurrentChallenge),
    std::string(keys::CurrentStillLevel), std::string(keys::CurrentZombieLevel), std::string(keys::CurrentWeather),
    std::string(keys::Coins),       std::string(keys::CurrentXP),          std::string(keys::CurrentSelectedGun),
    std::string(keys::Audio),       std::string(keys::Quality),
};
const std::vector<std::string> kPresenceKeys = {"Level2", "Challenge1", "StillLevel2", "ZombieLevel2",
                                                "WeaponIsUnlock0", std::string(keys::Tutorial),
                                                std::string(keys::TutorialDone), std::string(keys::TrainingDone)};

// One hostile value as an SQL literal with its stored kind (0 int, 1 float, 2 string), so that
// values no writer of ours would store (beyond 32 bits, a float's pattern out of range) can be
// stored too.
struct Hostile {
    const char* name;
    // The row for a key the game reads as an int, a float, a string.
    std::string as_int, as_float, as_string;
};

std::string float_row(float f) { return fmt::format("1, {}", std::bit_cast<std::uint32_t>(f)); }

const std::string kMegabyte = "2, '" + std::string(1 << 20, 'x') + "'";

const std::vector<Hostile> kHostile = {
    {"negative", "0, -1", float_row(-1.f), "2, '-1'"},
    {"zero", "0, 0", float_row(0.f), "2, ''"},
    {"huge", "0, 2147483647", float_row(std::numeric_limits<float>::max()), kMegabyte},
    {"beyond 32 bits", "0, 4294967396", "1, 1099511627776", "2, x'00ff'"},
    {"lowest", "0, -9223372036854775808", float_row(-std::numeric_limits<float>::max()), "0, 9223372036854775807"},
    {"other type", "2, '12'", "2, 'lots'", "0, 5"},
    {"NaN", "1, 5", float_row(std::nanf("")), "1, 5"},
    {"infinity", "0, -2147483648", float_row(INFINITY), "2, 'On\x01'"},
    {"minus infinity", "2, x'c3'", float_row(-INFINITY), "2, x'fffe80'"},
    {"a megabyte", kMegabyte, kMegabyte, kMegabyte},
};

std::string row_for(const std::string& key, const Hostile& h) {
    const KeyRange* r = key_range(key);
    if (!r) return h.as_string;
    switch (r->type) {
        case Store::Type::Int: return h.as_int;
        case Store::Type::Float: return h.as_float;
        case Store::Type::String: return h.as_string;
    }
    return h.as_string;
}

void store_rows(const std::filesystem::path& db, const std::map<std::string, std::string>& rows) {
    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &conn), SQLITE_OK);
    for (const auto& [key, row] : rows) {
        const std::string sql = fmt::format("INSERT OR REPLACE INTO entries VALUES ('{}', {})", key, row);
        ASSERT_EQ(sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql.substr(0, 200);
    }
    sqlite3_close(conn);
}

}  // namespace

TEST(HostileValues, EverySceneOfEveryFamilyPlaysOnWhateverTheStoreHolds) {
    const std::filesystem::path content = find_content_dir();
    ASSERT_FALSE(content.empty());
    constexpr int kFramesPerScene = 15;  // a quarter of a second of game time
    // Each kind of value is played in one family (Mode 0 to 3 in turn), or with Mode hostile too.
    for (std::size_t kind = 0; kind < kHostile.size(); ++kind) {
        const Hostile& h = kHostile[kind];
        const int mode = static_cast<int>(kind % 5);
        {
            SCOPED_TRACE(testing::Message() << h.name << ", mode " << (mode < 4 ? std::to_string(mode) : h.name));
            vt::test::TempDir dir;
            { (void)Store::open(dir.path()); }
            std::map<std::string, std::string> rows;
            for (const std::string& k : kValueKeys) rows[k] = row_for(k, h);
            for (const std::string& k : kPresenceKeys) rows[k] = row_for(k, h);
            if (mode < 4) rows[std::string(keys::Mode)] = fmt::format("0, {}", mode);
            store_rows(dir.db(), rows);

            LogCapture cap;
            set_log_to_stderr(false);
            set_store(Store::open(dir.path()));
            guard_progress_reads(store());
            {
                Engine engine;
                engine.set_build_list(scene_build_list(content));
                const int scenes = static_cast<int>(engine.build_list().size());
                ASSERT_GE(scenes, 7);
                for (int s = 0; s < scenes; ++s) {
                    engine.load_scene_now(s);
                    for (int f = 0; f < kFramesPerScene; ++f) engine.step(1.0 / 60.0);
                }
            }
            set_log_to_stderr(true);
            for (const std::string& k : kValueKeys)
                EXPECT_LE(cap.count("'" + k + "' "), 1) << k;  // said once, however often it is read
            for (const std::string& line : cap.lines())
                EXPECT_EQ(line.find("refused"), std::string::npos) << line.substr(0, 300);
        }
    }
    set_store(Store::open_in_memory());
}
