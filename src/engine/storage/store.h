#pragma once
// The game's persistent key-value store: case-sensitive keys, each holding one 32-bit int, 32-bit
// float or string. Backed by one SQLite file in the data folder; every write is committed durably
// before it returns, and every read goes to the database (no copy of the values is kept here).
//
// Faults never reach the caller: a damaged file is moved aside and a fresh store takes its place,
// a folder that cannot be written leaves the session on an in-memory store (a file there that can
// be read but not written is read into it first, said in one line), a pipe, device or folder in
// the file's place is left alone for an in-memory store, and a failed write is logged and leaves
// the store as it was.
//
// Several writes that belong together (a mission's unlock with its reward) go in one batch: they
// are committed together or not at all, in one durable commit.
//
//     Store::Batch batch(store());
//     store().set_string("Level4", "Done");
//     store().set_int("Coins", coins + 1000);
//     batch.commit();
//
// Reads inside the batch see its writes. A write that fails inside it undoes the whole batch at
// once (one log line); the batch's later writes are refused and commit() says false. A batch that
// ends without commit() is rolled back. Batches nest: an inner one joins the outer one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vt {

class Store {
public:
    // The order matches the alternatives of Value and the numbers kept in the database.
    enum class Type { Int = 0, Float = 1, String = 2 };
    using Value = std::variant<std::int32_t, float, std::string>;

    struct Entry {
        std::string key;
        Value value;
        Type type() const { return static_cast<Type>(value.index()); }
    };

    static constexpr const char* kFileName = "progress.db";

    // The store in `data_dir`/progress.db, creating the folder and the file when needed.
    static std::unique_ptr<Store> open(const std::filesystem::path& data_dir);
    // A store that lives as long as the object and is never written to disk.
    static std::unique_ptr<Store> open_in_memory();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    class Batch {
    public:
        explicit Batch(Store& store);
        ~Batch();  // rolls back unless committed
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Makes every write of the batch durable; false (already logged) when one of them failed
        // or the commit itself failed, and then none of them is kept. An inner batch's commit
        // only reports; the outermost one commits.
        [[nodiscard]] bool commit();

    private:
        Store& store_;
        bool done_ = false;
    };

    // The game's rule for the values it reads, asked on every read of a stored value whatever its
    // type: an empty answer accepts the value, any other is the reason it is refused (read as
    // absent, one log line per key). Empty: every well-formed value is accepted.
    using ReadCheck = std::function<std::string(std::string_view key, const Value& value)>;
    void set_read_check(ReadCheck check) { read_check_ = std::move(check); }

    // Called after each write that succeeds inside a batch, with its key, for tests that need to
    // act in the middle of a batch; returning false makes that write fail as a full disk would.
    // Empty: none.
    using BatchWriteHook = std::function<bool(std::string_view key)>;
    void set_batch_write_hook(BatchWriteHook hook) { batch_hook_ = std::move(hook); }

    // Reads give `def` when the key is absent or holds a value of another type. A value that
    // cannot be what its type says (written by another program: an integer outside 32 bits, a
    // text under an integer type) or that the read check refuses is read as absent too, with one
    // log line per key for the life of the store.
    std::int32_t get_int(std::string_view key, std::int32_t def = 0);
    float get_float(std::string_view key, float def = 0.f);
    std::string get_string(std::string_view key, std::string_view def = "");

    // A write replaces whatever the key held, of any type. Returns false when it could not be
    // committed (already logged); the game may ignore the result.
    bool set_int(std::string_view key, std::int32_t value);
    bool set_float(std::string_view key, float value);
    bool set_string(std::string_view key, std::string_view value);

    bool has_key(std::string_view key);
    bool delete_key(std::string_view key);  // true also when the key was absent
    bool delete_all();

    // Every key with its value, sorted by the key's bytes (for tools).
    std::vector<Entry> entries();

    // The database file; empty for a store that lives in memory.
    const std::filesystem::path& file() const { return file_; }
    bool in_memory() const { return file_.empty(); }
    // A store that was read from a file that cannot be written: it lives in memory from there on.
    bool read_only() const { return read_only_; }

private:
    struct Statements {
        sqlite3_stmt* get = nullptr;
        sqlite3_stmt* has = nullptr;
        sqlite3_stmt* put = nullptr;
        sqlite3_stmt* del = nullptr;
        sqlite3_stmt* clear = nullptr;
        sqlite3_stmt* list = nullptr;
    };
    enum class OpenResult { Ok, Damaged, Unusable };
    struct Attempt {
        OpenResult result;
        std::string reason;
    };

    Store() = default;
    Attempt connect(const std::string& target);
    void disconnect();
    void use_memory();
    bool open_file(const std::filesystem::path& path);
    bool load_read_only(const std::filesystem::path& path);
    bool replace_damaged(const std::filesystem::path& path, const std::string& reason);
    bool begin_batch();
    bool end_batch(bool commit);
    bool recover(const std::string& reason);
    template <class BindValue>
    bool put(std::string_view key, Type type, BindValue&& bind_value);

    // The value of a row (kind, value columns), or nothing with the reason when it is unreadable.
    std::optional<Value> decode(std::string_view key, sqlite3_stmt* s, int kind_column);
    template <class T>
    T read(std::string_view key, T def);
    void refuse(std::string_view key, std::string_view why);

    template <class Bind, class Row>
    int run(sqlite3_stmt* Statements::*which, const char* what, std::string_view key, Bind&& bind,
            Row&& row);

    sqlite3* db_ = nullptr;
    Statements stmts_;
    int batch_depth_ = 0;
    bool batch_failed_ = false;  // a write of the open batch failed: it is rolled back already
    BatchWriteHook batch_hook_;
    ReadCheck read_check_;
    std::set<std::string, std::less<>> refused_;  // keys whose unreadable value was reported
    std::filesystem::path file_;
    bool read_only_ = false;
};

const char* type_name(Store::Type type);

// The game's one store. Until set_store() is called it is an in-memory store (one log line says
// so).
Store& store();
void set_store(std::unique_ptr<Store> s);

}  // namespace vt
