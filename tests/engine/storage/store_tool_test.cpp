/*
 * Runs the store's command-line tool in-process and checks its exit code, output and error text
 * together. Commands go through one helper that catches both streams. Nothing but the data folder
 * carries state from one command to the next, so the order of commands within a test matters. Some
 * tests also open the store directly on that folder, to plant bytes or to read back what the tool
 * wrote. The codes expected are 0 for success, 1 for a missing key or unusable store, and 2 for
 * bad arguments.
 */
#include "engine/storage/store_tool.h"

#include <gtest/gtest.h>

#include <bit>
#include <sstream>

#include "support/hostile_fs.h"
#include "temp_dir.h"

namespace vt {
namespace {

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

class StoreTool : public ::testing::Test {
protected:
    ToolRun run(std::vector<std::string> args) { return run_in(dir_.path(), std::move(args)); }
    // Takes the folder as an argument so that a test can aim the tool at a missing, impossible or
    // read-only place.
    static ToolRun run_in(const std::filesystem::path& data, std::vector<std::string> args) {
        std::ostringstream out, err;
        const int code = run_store_tool(args, data, out, err);
        return {code, out.str(), err.str()};
    }
    // gtest builds a new fixture for each test, so every test starts with its own folder.
    test::TempDir dir_;
};

TEST_F(StoreTool, SetGetDumpDeleteClear) {
    EXPECT_EQ(run({"set", "Coins", "int", "-2147483648"}).code, 0);
    EXPECT_EQ(run({"set", "CurrentXP", "float", "12.5"}).code, 0);
    EXPECT_EQ(run({"set", "Big", "float", "1e3"}).code, 0);
    EXPECT_EQ(run({"set", "Level2", "string", ""}).code, 0);
    EXPECT_EQ(run({"set", "Audio", "string", "On Off\tx"}).code, 0);

    EXPECT_EQ(run({"get", "Coins"}).out, "-2147483648\n");
    EXPECT_EQ(run({"get", "CurrentXP"}).out, "12.5\n");
    EXPECT_EQ(run({"get", "Big"}).out, "1000\n");
    // The code tells an empty value from a missing key: empty gives 0 and a bare newline, missing
    // gives 1 and no output.
    const ToolRun empty = run({"get", "Level2"});
    EXPECT_EQ(empty.code, 0);  // present with an empty value
    EXPECT_EQ(empty.out, "\n");

    // Rows come out in key order, not in the order they were set, and the tab inside Audio's value
    // is escaped so that it cannot pass for a column separator.
    EXPECT_EQ(run({"dump"}).out,
              "Audio\tstring\tOn Off\\tx\n"
              "Big\tfloat\t1000\n"
              "Coins\tint\t-2147483648\n"
              "CurrentXP\tfloat\t12.5\n"
              "Level2\tstring\t\n");

    EXPECT_EQ(run({"delete", "Coins"}).code, 0);
    const ToolRun gone = run({"get", "Coins"});
    EXPECT_EQ(gone.code, 1);
    EXPECT_EQ(gone.out, "");
    EXPECT_EQ(run({"delete", "Coins"}).code, 0);  // absent already

    EXPECT_EQ(run({"clear"}).code, 0);
    EXPECT_EQ(run({"dump"}).out, "");
}

TEST_F(StoreTool, TheDumpIsOneLinePerKeyWhateverTheStoreHoldsAndSetReadsItsEscapesBack) {
    // The explicit lengths keep the NUL byte, where a plain C string would end: 16 bytes plus 2
    // make an 18-byte key.
    const std::string odd_key = std::string("Key\twith\nbreaks\\", 16) + std::string("\0z", 2);
    // Mixes valid and broken UTF-8: c3 a9 is a whole character and is dumped as it is, while ff, a
    // c3 with no continuation byte and a sequence cut short after e2 82 must come out as \x
    // escapes.
    const std::string odd_value = std::string("a\tb\nc\r\\d\x01\x7f") + "\xc3\xa9" + "\xff\xc3" + "\xe2\x82";
    {
        // The scope drops this handle before the tool opens the same folder.
        auto s = Store::open(dir_.path());
        s->set_string(odd_key, odd_value);
        s->set_string("Plain", "caf\xc3\xa9 \xe2\x82\xac");
    }
    const ToolRun dump = run({"dump"});
    const std::string key_text = "Key\\twith\\nbreaks\\\\\\x00z";
    const std::string value_text = "a\\tb\\nc\\r\\\\d\\x01\\x7f\xc3\xa9\\xff\\xc3\\xe2\\x82";
    EXPECT_EQ(dump.out, key_text + "\tstring\t" + value_text + "\nPlain\tstring\tcaf\xc3\xa9 \xe2\x82\xac\n");
    EXPECT_EQ(run({"get", key_text}).out, value_text + "\n");

    // What the dump shows can be set back and reads the same bytes.
    EXPECT_EQ(run({"set", "Copy", "string", value_text}).code, 0);
    EXPECT_EQ(Store::open(dir_.path())->get_string("Copy"), odd_value);
    EXPECT_EQ(run({"delete", key_text}).code, 0);
    EXPECT_FALSE(Store::open(dir_.path())->has_key(odd_key));

    // In turn: a backslash with nothing after it, an unknown escape letter, one hex digit where
    // two are needed, and a digit that is not hex.
    for (const char* bad : {"trailing\\", "\\q", "\\x4", "\\xg0"}) {
        const ToolRun r = run({"set", "Copy", "string", bad});
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_NE(r.err.find("backslash"), std::string::npos) << bad;
    }
    EXPECT_EQ(Store::open(dir_.path())->get_string("Copy"), odd_value);
}

TEST_F(StoreTool, WritesWhatTheGameReads) {
    ASSERT_EQ(run({"set", "CurrentXP", "float", "0.1"}).code, 0);
    ASSERT_EQ(run({"set", "Mode", "int", "3"}).code, 0);
    ASSERT_EQ(run({"set", "Mode", "string", "3"}).code, 0);  // replaces the int
    auto s = Store::open(dir_.path());
    // Compares bits because 0.1 has no exact binary form: parsing that rounded differently from
    // the compiler would show in the last bit.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s->get_float("CurrentXP")),
              std::bit_cast<std::uint32_t>(0.1f));
    // The fallback of -1 comes back because a key holds one type at a time.
    EXPECT_EQ(s->get_int("Mode", -1), -1);
    EXPECT_EQ(s->get_string("Mode"), "3");
}

TEST_F(StoreTool, BadArgumentsExitTwoAndChangeNothing) {
    ASSERT_EQ(run({"set", "Coins", "int", "7"}).code, 0);
    // The numbers sit just outside their ranges: 2147483648 is one above the largest 32-bit int,
    // and 1e39 is beyond the largest float, about 3.4e38.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frob"},
        {"get"},
        {"get", "a", "b"},
        {"dump", "x"},
        {"clear", "now"},
        {"set", "Coins", "int"},
        {"set", "Coins", "int", "8", "9"},
        {"set", "Coins", "int", "2147483648"},
        {"set", "Coins", "int", "-2147483649"},
        {"set", "Coins", "int", "12x"},
        {"set", "Coins", "int", "1.5"},
        {"set", "Coins", "int", ""},
        {"set", "Coins", "float", "nan"},
        {"set", "Coins", "float", "inf"},
        {"set", "Coins", "float", "-inf"},
        {"set", "Coins", "float", "1e39"},
        {"set", "Coins", "float", "2.5f"},
        {"set", "Coins", "float", ""},
        {"set", "Coins", "double", "1"},
    };
    for (const auto& args : bad) {
        const ToolRun r = run(args);
        std::string joined;
        // Brackets keep empty arguments visible in a failure message, as in [set][Coins][int][].
        for (const auto& a : args) joined += "[" + a + "]";
        EXPECT_EQ(r.code, 2) << joined;
        EXPECT_EQ(r.out, "") << joined;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << joined << r.err;
    }
    EXPECT_EQ(run({"dump"}).out, "Coins\tint\t7\n");
}

TEST_F(StoreTool, UnusableDataFolderIsAnErrorNotASilentSuccess) {
    // A regular file stands where a parent folder is needed, so the data folder cannot be created
    // below it.
    test::write_file(dir_.path() / "file", "x");
    const ToolRun r = run_in(dir_.path() / "file" / "data", {"set", "Coins", "int", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot use"), std::string::npos);
}

TEST_F(StoreTool, DeletingFromAFolderWithoutAStoreMakesNone) {
    const std::filesystem::path none = dir_.path() / "none";
    for (std::vector<std::string> args : {std::vector<std::string>{"delete", "Coins"}, {"clear"}}) {
        const ToolRun r = run_in(none, args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_FALSE(std::filesystem::exists(none));
    }
}

TEST_F(StoreTool, AStoreThatCannotBeWrittenIsDumpedAndRefusesChanges) {
    ASSERT_EQ(run({"set", "Coins", "int", "12"}).code, 0);
    test::TempDir mount_at;
    // Declared after mount_at, so the view is destroyed before the folder that holds it.
    test::ReadOnlyView view(dir_.path(), mount_at.path() / "view");
    if (!view.ok()) GTEST_SKIP() << "no way to make a read-only folder here";
    const ToolRun dump = run_in(view.path(), {"dump"});
    EXPECT_EQ(dump.code, 0) << dump.err;
    EXPECT_EQ(dump.out, "Coins\tint\t12\n");
    // The arguments are valid here, so the refusal is 1 and not 2.
    const ToolRun set = run_in(view.path(), {"set", "Coins", "int", "13"});
    EXPECT_EQ(set.code, 1);
    EXPECT_NE(set.err.find("cannot be written; nothing changed"), std::string::npos) << set.err;
}

}  // namespace
}  // namespace vt
