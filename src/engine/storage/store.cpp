#include "engine/storage/store.h"

#include <sqlite3.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// One row per key. Floats are kept as their 32-bit pattern in an integer so that every value,
// including -0 and NaN payloads, reads back exactly as it was written.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries ("
    " name TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind BETWEEN 0 AND 2),"
    " value"
    ") WITHOUT ROWID";

bool is_damage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void bind_text(sqlite3_stmt* s, int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty text must stay an empty text.
    sqlite3_bind_text64(s, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
}

std::string column_text(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    if (!text) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column)));
}

std::string error_text(sqlite3* db, int rc) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

// Runs a statement that may return rows; hands the first column of each row to `rows`.
int query(sqlite3* db, const char* sql, std::vector<std::string>* rows) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        if (rows) rows->push_back(column_text(s, 0));
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Whether the file is empty or starts with the database header. One that does not is set aside
// before the database library touches it, so that a log file beside it is kept as it was too.
bool looks_like_database(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return true;  // absent, or not readable: the open says why
    char head[16] = {};
    f.read(head, sizeof head);
    const std::streamsize n = f.gcount();
    return n == 0 || (n == sizeof head && std::memcmp(head, "SQLite format 3", sizeof head) == 0);
}

// Renames `path` (and its write-ahead log and shared-memory index) to a timestamped name beside it.
std::error_code move_aside(const fs::path& path, fs::path& aside) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + ".corrupt-" + stamp;
    aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside.string() + "-wal", ec); ++n)
        aside = base + "-" + std::to_string(n);

    fs::rename(path, aside, ec);
    if (ec) return ec;
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path side = path.string() + suffix;
        if (!fs::exists(side, ec)) continue;
        fs::rename(side, aside.string() + suffix, ec);
        // A log left behind would be replayed into the fresh store: it must go one way or another.
        if (ec && !fs::remove(side, ec)) return ec;
    }
    return {};
}

}  // namespace

const char* type_name(Store::Type type) {
    switch (type) {
        case Store::Type::Int: return "int";
        case Store::Type::Float: return "float";
        case Store::Type::String: return "string";
    }
    return "?";
}

std::unique_ptr<Store> Store::open(const std::filesystem::path& data_dir) {
    std::unique_ptr<Store> s(new Store());
    std::error_code ec;
    fs::create_directories(data_dir, ec);
    if (ec || !fs::is_directory(data_dir, ec)) {
        logf(
            "progress store: cannot use the data folder {} ({}); progress of this session is "
            "kept in memory only",
            data_dir.string(), ec ? ec.message() : "not a folder");
        s->use_memory();
        return s;
    }
    const fs::path file = data_dir / kFileName;
    // A pipe would block the open until somebody writes to it, a device may never end, a folder is
    // no database: the store and its side files are regular files or absent.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path p = file.string() + suffix;
        const fs::file_status st = fs::symlink_status(p, ec);
        if (!ec && fs::exists(st) && !fs::is_regular_file(fs::status(p, ec))) {
            logf("progress store: {} is not a regular file; it is left as it is and progress of this session is "
                 "kept in memory only",
                 p.string());
            s->use_memory();
            return s;
        }
    }
    if (!s->open_file(file)) s->use_memory();
    return s;
}

std::unique_ptr<Store> Store::open_in_memory() {
    std::unique_ptr<Store> s(new Store());
    s->use_memory();
    return s;
}

Store::~Store() { disconnect(); }

Store::Attempt Store::connect(const std::string& target) {
    auto fail = [this](int rc, std::string why = {}) {
        if (why.empty()) why = error_text(db_, rc);
        return Attempt{is_damage(rc) ? OpenResult::Damaged : OpenResult::Unusable, why};
    };
    int rc =
        sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    // Another process (the store tool beside the game) may hold the lock for a moment.
    sqlite3_busy_timeout(db_, 2000);
    if (sqlite3_db_readonly(db_, "main") == 1)
        return fail(SQLITE_READONLY, "the file is read-only");

    // The first statement reads the file's header: a file that is not a database fails here.
    if ((rc = query(db_, "PRAGMA journal_mode=WAL", nullptr)) != SQLITE_OK) return fail(rc);
    if ((rc = query(db_, "PRAGMA synchronous=FULL", nullptr)) != SQLITE_OK) return fail(rc);

    std::vector<std::string> check;
    if ((rc = query(db_, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
    if (check.size() != 1 || check[0] != "ok")
        return {OpenResult::Damaged,
                "integrity check: " + (check.empty() ? "no answer" : check[0])};

    if ((rc = query(db_, kSchema, nullptr)) != SQLITE_OK) return fail(rc);

    const std::pair<sqlite3_stmt * Statements::*, const char*> statements[] = {
        {&Statements::get, "SELECT kind, value FROM entries WHERE name = ?1"},
        {&Statements::has, "SELECT 1 FROM entries WHERE name = ?1"},
        {&Statements::put,
         "INSERT INTO entries (name, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT (name) DO "
         "UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&Statements::del, "DELETE FROM entries WHERE name = ?1"},
        {&Statements::clear, "DELETE FROM entries"},
        {&Statements::list, "SELECT name, kind, value FROM entries ORDER BY name"},
    };
    for (const auto& [member, sql] : statements) {
        rc =
            sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &(stmts_.*member), nullptr);
        // A table of the same name laid out differently is not a store this code can use.
        if ((rc & 0xff) == SQLITE_ERROR) return {OpenResult::Damaged, error_text(db_, rc)};
        if (rc != SQLITE_OK) return fail(rc);
    }
    return {OpenResult::Ok, {}};
}

void Store::disconnect() {
    for (sqlite3_stmt** s :
         {&stmts_.get, &stmts_.has, &stmts_.put, &stmts_.del, &stmts_.clear, &stmts_.list}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Store::use_memory() {
    disconnect();
    file_.clear();
    const Attempt a = connect(":memory:");
    if (a.result != OpenResult::Ok) {
        logf("progress store: cannot even open an in-memory store ({}); nothing will be kept",
             a.reason);
        disconnect();
    }
}

bool Store::open_file(const std::filesystem::path& path) {
    if (!looks_like_database(path)) return replace_damaged(path, "file is not a database");
    const Attempt a = connect(path.string());
    if (a.result == OpenResult::Ok) {
        file_ = path;
        return true;
    }
    if (a.result == OpenResult::Damaged) return replace_damaged(path, a.reason);
    disconnect();
    // A store that can be read but not written (a read-only volume, a file without write
    // permission) is read into memory and played on there.
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && load_read_only(path)) {
        logf("progress store: {} cannot be written ({}); its progress is read, and what this session changes is "
             "kept in memory only",
             path.string(), a.reason);
        return true;
    }
    logf("progress store: cannot use {} ({}); progress of this session is kept in memory only",
         path.string(), a.reason);
    return false;
}

bool Store::load_read_only(const std::filesystem::path& path) {
    // Plainly first; a store in write-ahead mode on a volume where its shared index cannot be
    // made is read as it stands (nobody can write it there either).
    std::string plain = "file:";
    for (const char c : path.string()) {
        if (c == '%' || c == '?' || c == '#') plain += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else plain += c;
    }
    plain += "?mode=ro";
    for (const std::string& uri : {plain, plain + "&immutable=1"}) {
        sqlite3* from = nullptr;
        int rc = sqlite3_open_v2(uri.c_str(), &from, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::vector<std::string> check;
        if (rc == SQLITE_OK) rc = query(from, "PRAGMA quick_check", &check);
        if (rc != SQLITE_OK || check.size() != 1 || check[0] != "ok") {
            sqlite3_close_v2(from);
            continue;
        }
        use_memory();
        sqlite3_stmt* rows = nullptr;
        sqlite3_stmt* into = nullptr;
        rc = sqlite3_prepare_v2(from, "SELECT name, kind, value FROM entries", -1, &rows, nullptr);
        if (rc == SQLITE_OK && db_)
            rc = sqlite3_prepare_v2(db_, "INSERT INTO entries (name, kind, value) VALUES (?1, ?2, ?3)", -1, &into,
                                    nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
            for (int i = 0; i < 3; ++i) sqlite3_bind_value(into, i + 1, sqlite3_column_value(rows, i));
            rc = sqlite3_step(into) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
            sqlite3_reset(into);
        }
        sqlite3_finalize(rows);
        sqlite3_finalize(into);
        sqlite3_close_v2(from);
        if (rc == SQLITE_DONE && db_) {
            read_only_ = true;
            return true;
        }
        use_memory();  // nothing half-copied stays
    }
    return false;
}

bool Store::replace_damaged(const std::filesystem::path& path, const std::string& reason) {
    disconnect();
    fs::path aside;
    if (const std::error_code ec = move_aside(path, aside)) {
        logf(
            "progress store: {} is damaged ({}) and cannot be moved aside ({}); progress of this "
            "session is kept in memory only",
            path.string(), reason, ec.message());
        return false;
    }
    logf("progress store: {} was damaged ({}); kept it as {} and started a fresh store",
         path.string(), reason, aside.string());
    const Attempt a = connect(path.string());
    if (a.result != OpenResult::Ok) {
        disconnect();
        logf("progress store: cannot use {} ({}); progress of this session is kept in memory only",
             path.string(), a.reason);
        return false;
    }
    file_ = path;
    return true;
}

bool Store::recover(const std::string& reason) {
    if (file_.empty()) return false;
    const fs::path path = file_;
    file_.clear();
    if (!replace_damaged(path, reason)) use_memory();
    return true;
}

template <class Bind, class Row>
int Store::run(sqlite3_stmt* Statements::*which, const char* what, std::string_view key,
               Bind&& bind, Row&& row) {
    const bool write = which != &Statements::get && which != &Statements::has && which != &Statements::list;
    // A batch that lost a write is rolled back already: its later writes must not land alone.
    if (write && batch_depth_ > 0 && batch_failed_) return SQLITE_ABORT;
    for (int attempt = 0;; ++attempt) {
        sqlite3_stmt* s = stmts_.*which;
        if (!s) return SQLITE_MISUSE;  // no connection at all; use_memory() said so once
        bind(s);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
        std::string error = rc == SQLITE_DONE ? std::string() : error_text(db_, rc);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc == SQLITE_DONE && write && batch_depth_ > 0 && batch_hook_ && !batch_hook_(key)) {
            rc = SQLITE_ABORT;
            error = "failed on purpose by the batch write hook";
        }
        if (rc == SQLITE_DONE) return rc;
        // A statement runs in its own transaction, or in the open batch's: make sure nothing of
        // it stays open. In a batch this undoes the batch's earlier writes too, as it must.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        const char* kept = "the store keeps its previous contents";
        if (batch_depth_ > 0) {
            batch_failed_ = true;
            kept = "the batch's writes are undone and the store keeps its previous contents";
        } else if (attempt == 0 && is_damage(rc) && recover(error)) {
            // Damage found on use: set the file aside and do the operation again on a fresh store.
            // (Not inside a batch: its earlier writes are gone with the damaged file.)
            continue;
        }
        if (key.empty())
            logf("progress store: {} failed ({}); {}", what, error, kept);
        else
            logf("progress store: {} '{}' failed ({}); {}", what, key, error, kept);
        return rc;
    }
}

bool Store::begin_batch() {
    if (batch_depth_++ > 0) return !batch_failed_;
    batch_failed_ = false;
    if (!db_) return true;  // no connection at all: every write fails and says so
    // IMMEDIATE takes the write lock now, so a batch never fails half-way for another writer.
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    logf("progress store: a batch of writes could not start ({}); none of its writes is made", error_text(db_, rc));
    batch_failed_ = true;
    return false;
}

bool Store::end_batch(bool commit) {
    if (--batch_depth_ > 0) {
        if (!commit && !batch_failed_) {
            // An inner batch given up: the outer one cannot be whole any more.
            if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            batch_failed_ = true;
        }
        return commit && !batch_failed_;
    }
    const bool failed = batch_failed_;
    batch_failed_ = false;
    if (!db_ || sqlite3_get_autocommit(db_)) return commit && !failed && db_ != nullptr;
    if (!commit) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    const std::string error = error_text(db_, rc);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    logf("progress store: committing a batch of writes failed ({}); none of its writes is kept", error);
    return false;
}

Store::Batch::Batch(Store& store) : store_(store) { store_.begin_batch(); }

Store::Batch::~Batch() {
    if (!done_) store_.end_batch(false);
}

bool Store::Batch::commit() {
    if (done_) return false;
    done_ = true;
    return store_.end_batch(true);
}

namespace {
auto bind_key(std::string_view key) {
    return [key](sqlite3_stmt* s) { bind_text(s, 1, key); };
}
constexpr auto kNoRows = [](sqlite3_stmt*) {};
}  // namespace

void Store::refuse(std::string_view key, std::string_view why) {
    if (refused_.contains(key)) return;
    refused_.emplace(key);
    logf("progress store: '{}' {}; read as absent", key, why);
}

std::optional<Store::Value> Store::decode(std::string_view key, sqlite3_stmt* s, int kind_column) {
    const int value_column = kind_column + 1;
    const int column_type = sqlite3_column_type(s, value_column);
    const std::int64_t kind = sqlite3_column_int64(s, kind_column);
    switch (kind) {
        case static_cast<int>(Type::Int): {
            const std::int64_t v = sqlite3_column_int64(s, value_column);
            if (column_type != SQLITE_INTEGER) {
                refuse(key, "holds an integer that is not a number");
                return std::nullopt;
            }
            if (v < INT32_MIN || v > INT32_MAX) {
                refuse(key, fmt::format("holds {}, outside the 32-bit range", v));
                return std::nullopt;
            }
            return Value(static_cast<std::int32_t>(v));
        }
        case static_cast<int>(Type::Float): {
            const std::int64_t v = sqlite3_column_int64(s, value_column);
            if (column_type != SQLITE_INTEGER || v < 0 || v > UINT32_MAX) {
                refuse(key, "holds a float that is not a 32-bit pattern");
                return std::nullopt;
            }
            return Value(std::bit_cast<float>(static_cast<std::uint32_t>(v)));
        }
        case static_cast<int>(Type::String):
            if (column_type != SQLITE_TEXT) {
                refuse(key, "holds a string that is not text");
                return std::nullopt;
            }
            return Value(column_text(s, value_column));
        default:
            refuse(key, fmt::format("has the unknown type {}", kind));
            return std::nullopt;
    }
}

template <class T>
T Store::read(std::string_view key, T def) {
    T out = std::move(def);
    run(&Statements::get, "reading", key, bind_key(key), [&](sqlite3_stmt* s) {
        std::optional<Value> v = decode(key, s, 0);
        if (!v) return;
        if (read_check_) {
            if (const std::string why = read_check_(key, *v); !why.empty()) {
                refuse(key, why);
                return;
            }
        }
        if (std::holds_alternative<T>(*v)) out = std::get<T>(std::move(*v));
    });
    return out;
}

std::int32_t Store::get_int(std::string_view key, std::int32_t def) { return read<std::int32_t>(key, def); }

float Store::get_float(std::string_view key, float def) { return read<float>(key, def); }

std::string Store::get_string(std::string_view key, std::string_view def) {
    return read<std::string>(key, std::string(def));
}

bool Store::has_key(std::string_view key) {
    bool found = false;
    run(&Statements::has, "reading", key, bind_key(key), [&](sqlite3_stmt*) { found = true; });
    return found;
}

template <class BindValue>
bool Store::put(std::string_view key, Type type, BindValue&& bind_value) {
    auto bind = [&](sqlite3_stmt* s) {
        bind_text(s, 1, key);
        sqlite3_bind_int(s, 2, static_cast<int>(type));
        bind_value(s);
    };
    return run(&Statements::put, "writing", key, bind, kNoRows) == SQLITE_DONE;
}

bool Store::set_int(std::string_view key, std::int32_t value) {
    return put(key, Type::Int, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

bool Store::set_float(std::string_view key, float value) {
    return put(key, Type::Float, [value](sqlite3_stmt* s) {
        sqlite3_bind_int64(s, 3, std::bit_cast<std::uint32_t>(value));
    });
}

bool Store::set_string(std::string_view key, std::string_view value) {
    return put(key, Type::String, [value](sqlite3_stmt* s) { bind_text(s, 3, value); });
}

bool Store::delete_key(std::string_view key) {
    return run(&Statements::del, "deleting", key, bind_key(key), kNoRows) == SQLITE_DONE;
}

bool Store::delete_all() {
    return run(
               &Statements::clear, "deleting every key", {}, [](sqlite3_stmt*) {}, kNoRows) ==
           SQLITE_DONE;
}

std::vector<Store::Entry> Store::entries() {
    std::vector<Entry> out;
    run(
        &Statements::list, "listing the keys", {}, [&](sqlite3_stmt*) { out.clear(); },
        [&](sqlite3_stmt* s) {
            // Unreadable values are left out (and reported once), as the reads treat them.
            std::string key = column_text(s, 0);
            if (std::optional<Value> v = decode(key, s, 1)) out.push_back(Entry{std::move(key), std::move(*v)});
        });
    return out;
}

namespace {
std::unique_ptr<Store>& global_store() {
    static std::unique_ptr<Store> s;
    return s;
}
}  // namespace

Store& store() {
    auto& s = global_store();
    if (!s) {
        log("progress store: none was opened; this session uses an in-memory store");
        s = Store::open_in_memory();
    }
    return *s;
}

void set_store(std::unique_ptr<Store> s) { global_store() = std::move(s); }

}  // namespace vt
