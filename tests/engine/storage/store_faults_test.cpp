// Damaged files, unusable folders and failed writes: the store never crashes, keeps what it can
// and says so in one line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/storage/store.h"
#include "support/hostile_fs.h"
#include "temp_dir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;
using test::FileSizeLimit;

std::string integrity(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        result = "no answer";
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

// Files beside the database whose names start with progress.db.corrupt-.
std::vector<fs::path> set_aside(const TempDir& dir, const char* suffix = "") {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("progress.db.corrupt-") && name.ends_with(suffix) &&
            (*suffix || (!name.ends_with("-wal") && !name.ends_with("-shm"))))
            out.push_back(e.path());
    }
    return out;
}

void expect_fresh_and_usable(Store& s, const TempDir& dir) {
    EXPECT_FALSE(s.in_memory());
    EXPECT_TRUE(s.entries().empty());
    EXPECT_TRUE(s.set_int("Coins", 9));
    EXPECT_EQ(s.get_int("Coins"), 9);
    EXPECT_EQ(integrity(dir.db()), "ok");
}

TEST(StoreFaults, FileThatIsNotADatabaseIsKeptAsideAndReplaced) {
    struct Case {
        const char* name;
        std::string bytes;
        bool log_kept;  // past a valid header, the database library drops a log it cannot use
    };
    const Case cases[] = {
        {"text", std::string(4000, 'x'), true},
        {"short", "hello", true},
        {"bad header", std::string("SQLite format 3\0", 16) + std::string(4080, '\xff'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir.db(), c.bytes);
        write_file(dir.db().string() + "-wal", "stale log");
        LogCapture cap;
        auto s = Store::open(dir.path());
        EXPECT_EQ(cap.count("damaged"), 1);
        EXPECT_EQ(cap.lines().size(), 1u);
        const auto aside = set_aside(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(read_file(aside[0]), c.bytes);  // kept for the player, untouched
        if (c.log_kept) {
            EXPECT_EQ(read_file(aside[0].string() + "-wal"), "stale log");
        }
        EXPECT_NE(read_file(dir.db().string() + "-wal"), "stale log");  // not left to the new store
        expect_fresh_and_usable(*s, dir);
    }
}

TEST(StoreFaults, SecondDamageOnTheSameSecondGetsItsOwnName) {
    TempDir dir;
    for (int i = 0; i < 2; ++i) {
        write_file(dir.db(), std::string(1000, static_cast<char>('a' + i)));
        auto s = Store::open(dir.path());
        ASSERT_FALSE(s->in_memory());
    }
    const auto aside = set_aside(dir);
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(read_file(aside[0]), read_file(aside[1]));
}

std::string value_of(const std::string& key) { return key + std::string(100, '-'); }

TEST(StoreFaults, TruncatedDatabaseIsReadOrReplacedWithoutCrash) {
    TempDir dir;
    constexpr int kRows = 3000;
    {
        auto s = Store::open(dir.path());  // lays out the file
        ASSERT_FALSE(s->in_memory());
    }
    {
        // Many rows in one transaction, then a clean close folds the log into the file.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.db().c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO entries (name, kind, value) VALUES (?1, 2, ?2)", -1,
                           &ins, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const std::string key = fmt::format("Key{:05}", i);
            sqlite3_bind_text(ins, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, value_of(key).c_str(), -1, SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(ins), SQLITE_DONE);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    }
    ASSERT_FALSE(fs::exists(dir.db().string() + "-wal"));
    const auto size = fs::file_size(dir.db());
    ASSERT_GT(size, 16u * 4096u);
    fs::resize_file(dir.db(), size / 2);

    LogCapture cap;
    auto s = Store::open(dir.path());
    EXPECT_FALSE(s->in_memory());
    if (set_aside(dir).empty()) {
        // Read as it stands: whatever is there must be what was written.
        for (const auto& e : s->entries()) EXPECT_EQ(e.value, Store::Value(value_of(e.key)));
    } else {
        EXPECT_EQ(cap.count("damaged"), 1);
        expect_fresh_and_usable(*s, dir);
    }
    EXPECT_TRUE(s->set_string("After", "yes"));
    s.reset();
    EXPECT_EQ(integrity(dir.db()), "ok");
    EXPECT_EQ(Store::open(dir.path())->get_string("After"), "yes");
}

TEST(StoreFaults, DatabaseOfAnotherLayoutIsKeptAside) {
    TempDir dir;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.db().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE entries (x); INSERT INTO entries VALUES (1)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    LogCapture cap;
    auto s = Store::open(dir.path());
    EXPECT_EQ(cap.count("damaged"), 1);
    EXPECT_EQ(set_aside(dir).size(), 1u);
    expect_fresh_and_usable(*s, dir);
}

TEST(StoreFaults, DamageFoundOnUseIsHandledLikeDamageAtOpen) {
    TempDir dir;
    {
        auto s = Store::open(dir.path());
        ASSERT_TRUE(s->set_string("Audio", "On"));
    }  // closing folds the log into the file: the table's page is now in the file itself
    auto s = Store::open(dir.path());
    ASSERT_EQ(s->get_string("Audio"), "On");
    ASSERT_TRUE(set_aside(dir).empty());

    // Scribble over the table's root page (page 2) behind the store's back, then let another
    // connection commit a change elsewhere so that the store drops its cached pages.
    {
        std::fstream f(dir.db(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096);
        const std::string junk(4096, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE other (x)", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture cap;
    EXPECT_EQ(s->get_string("Audio", "def"), "def");
    EXPECT_EQ(cap.count("damaged"), 1);
    EXPECT_EQ(set_aside(dir).size(), 1u);
    expect_fresh_and_usable(*s, dir);
    sqlite3_close(other);
}

TEST(StoreFaults, UnusableFolderLeavesTheSessionInMemory) {
    struct Case {
        const char* name;
        // Makes the folder unusable (tests run as root, so permissions alone would not).
        fs::path (*prepare)(const TempDir&);
    };
    const Case cases[] = {
        {"parent is a file",
         [](const TempDir& d) {
             write_file(d.path() / "file", "x");
             return d.path() / "file" / "data";
         }},
        {"folder is a file",
         [](const TempDir& d) {
             write_file(d.path() / "data", "x");
             return d.path() / "data";
         }},
        {"database is a folder",
         [](const TempDir& d) {
             fs::create_directories(d.path() / "data" / Store::kFileName);
             return d.path() / "data";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path data = c.prepare(dir);
        LogCapture cap;
        auto s = Store::open(data);
        EXPECT_TRUE(s->in_memory());
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(s->set_int("Coins", i));
        EXPECT_EQ(s->get_int("Coins"), 4);
        EXPECT_TRUE(s->has_key("Coins"));
        ASSERT_EQ(cap.lines().size(), 1u);  // one line at open, none per write
        EXPECT_NE(cap.lines()[0].find("in memory"), std::string::npos) << cap.lines()[0];
    }
}

TEST(StoreFaults, FailedWriteIsLoggedAndChangesNothing) {
    TempDir dir;
    auto s = Store::open(dir.path());
    ASSERT_TRUE(s->set_int("Coins", 100));
    ASSERT_TRUE(s->set_string("Big", "small"));
    LogCapture cap;
    {
        FileSizeLimit limit(256 * 1024);
        EXPECT_FALSE(s->set_string("Big", std::string(1 << 20, 'b')));
        EXPECT_EQ(cap.count("writing 'Big' failed"), 1);
        EXPECT_EQ(cap.lines().size(), 1u);
        // The store still answers, with what it held before.
        EXPECT_EQ(s->get_string("Big"), "small");
        EXPECT_TRUE(s->set_int("Coins", 101));  // a small write still fits
    }
    EXPECT_EQ(s->get_int("Coins"), 101);
    EXPECT_TRUE(s->set_string("Big", std::string(1 << 20, 'c')));
    s.reset();
    EXPECT_EQ(integrity(dir.db()), "ok");
    auto again = Store::open(dir.path());
    EXPECT_EQ(again->get_int("Coins"), 101);
    EXPECT_EQ(again->get_string("Big").size(), 1u << 20);
}

TEST(StoreFaults, AWriteOrCommitThatFailsInsideABatchUndoesTheWholeBatchWithOneLine) {
    // A full disk shows at the commit (the writes wait in the cache until then); a write can fail
    // on its own too (here made to by the hook): either way nothing of the batch is kept.
    for (const bool write_fails : {false, true}) {
        SCOPED_TRACE(write_fails ? "a write fails" : "the commit fails");
        TempDir dir;
        auto s = Store::open(dir.path());
        ASSERT_TRUE(s->set_int("Coins", 100));
        LogCapture cap;
        {
            FileSizeLimit limit(256 * 1024);
            if (write_fails) s->set_batch_write_hook([](std::string_view key) { return key != "Coins"; });
            Store::Batch batch(*s);
            EXPECT_TRUE(s->set_string("Level2", "Done"));
            EXPECT_EQ(s->set_int("Coins", 1100), !write_fails);
            EXPECT_EQ(s->set_string("Big", std::string(1 << 20, 'b')), !write_fails);  // refused once one failed
            EXPECT_FALSE(batch.commit());
        }
        s->set_batch_write_hook({});
        EXPECT_EQ(cap.lines().size(), 1u);
        EXPECT_EQ(cap.count(write_fails ? "the batch's writes are undone" : "none of its writes is kept"), 1);
        EXPECT_FALSE(s->has_key("Level2"));
        EXPECT_FALSE(s->has_key("Big"));
        EXPECT_EQ(s->get_int("Coins"), 100);

        // The next batch starts clean.
        {
            Store::Batch batch(*s);
            EXPECT_TRUE(s->set_string("Level2", "Done"));
            EXPECT_TRUE(batch.commit());
        }
        s.reset();
        EXPECT_EQ(integrity(dir.db()), "ok");
        EXPECT_TRUE(Store::open(dir.path())->has_key("Level2"));
    }
}

TEST(StoreFaults, ValuesAnotherProgramStoredOutsideTheirTypeReadAsAbsentWithOneLineEach) {
    TempDir dir;
    Store::open(dir.path())->set_int("Kept", 7);
    {
        // Rows as another program (or a later version) might leave them.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.db().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO entries VALUES"
                               " ('Coins', 0, 4294967396), ('Max', 0, 9223372036854775807), ('Word', 0, 'many'),"
                               " ('Real', 0, 2.5), ('CurrentXP', 1, -1), ('XpText', 1, 'x'), ('Audio', 2, x'00ff'),"
                               " ('Number', 2, 12)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    auto s = Store::open(dir.path());
    LogCapture cap;
    for (int round = 0; round < 2; ++round) {
        for (const char* key : {"Coins", "Max", "Word", "Real"}) EXPECT_EQ(s->get_int(key, -9), -9) << key;
        for (const char* key : {"CurrentXP", "XpText"}) EXPECT_EQ(s->get_float(key, 5.f), 5.f) << key;
        for (const char* key : {"Audio", "Number"}) EXPECT_EQ(s->get_string(key, "On"), "On") << key;
        EXPECT_EQ(s->get_int("Kept"), 7);
    }
    EXPECT_EQ(cap.lines().size(), 8u);  // one per key, not one per read
    EXPECT_EQ(cap.count("'Coins' holds 4294967396, outside the 32-bit range; read as absent"), 1);
    // The listing leaves them out too; presence still counts whatever the value.
    ASSERT_EQ(s->entries().size(), 1u);
    EXPECT_TRUE(s->has_key("Coins"));

    // The game's own rule refuses values it cannot use, once per key.
    s->set_int("Mode", 7);
    s->set_read_check([](std::string_view key, const Store::Value& v) {
        const auto* i = std::get_if<std::int32_t>(&v);
        return key == "Mode" && i && *i > 3 ? std::string("holds 7, outside 0..3") : std::string();
    });
    cap.clear();
    EXPECT_EQ(s->get_int("Mode", 0), 0);
    EXPECT_EQ(s->get_int("Mode", 0), 0);
    EXPECT_EQ(s->get_int("Kept"), 7);
    EXPECT_EQ(cap.lines(), std::vector<std::string>{"progress store: 'Mode' holds 7, outside 0..3; read as absent"});
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

TEST(StoreFaults, APipeInTheStoresPlaceIsLeftAloneWithOneLineInsteadOfBlocking) {
    for (const char* name : {"progress.db", "progress.db-wal", "progress.db-shm"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        ASSERT_EQ(mkfifo((dir.path() / name).c_str(), 0600), 0);
        // Opened in a child under an alarm: a store that waits on the pipe fails instead of hanging.
        const int result = test::within(20, [&] {
            LogCapture cap;
            auto s = Store::open(dir.path());
            if (!s->in_memory() || !s->set_int("Coins", 3) || s->get_int("Coins") != 3) return 1;
            if (cap.lines().size() != 1 || cap.count("is not a regular file") != 1) return 2;
            return 0;
        });
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(fs::is_fifo(dir.path() / name));
    }
}

TEST(StoreFaults, AStoreThatCanBeReadButNotWrittenIsReadAndPlayedOnInMemory) {
    TempDir dir;
    {
        auto s = Store::open(dir.path() / "data");
        ASSERT_TRUE(s->set_int("Coins", 77));
        ASSERT_TRUE(s->set_string("Level2", "Done"));
    }
    const std::string before = read_file(dir.path() / "data" / Store::kFileName);
    {
        test::ReadOnlyView view(dir.path() / "data", dir.path() / "view");
        if (!view.ok()) GTEST_SKIP() << "no way to make a read-only folder here";
        LogCapture cap;
        auto s = Store::open(view.path());
        EXPECT_TRUE(s->read_only());
        EXPECT_EQ(s->get_int("Coins"), 77);
        EXPECT_EQ(s->get_string("Level2"), "Done");
        // Played on in memory: writes are kept for the session, and said nothing more of.
        EXPECT_TRUE(s->set_int("Coins", 78));
        EXPECT_EQ(s->get_int("Coins"), 78);
        EXPECT_EQ(s->entries().size(), 2u);
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_NE(cap.lines()[0].find("cannot be written"), std::string::npos) << cap.lines()[0];
        EXPECT_NE(cap.lines()[0].find("its progress is read"), std::string::npos) << cap.lines()[0];
    }
    EXPECT_EQ(read_file(dir.path() / "data" / Store::kFileName), before);
    EXPECT_EQ(Store::open(dir.path() / "data")->get_int("Coins"), 77);
}

}  // namespace
}  // namespace vt
