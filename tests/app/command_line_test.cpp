// The command line as a player or a developer meets it: refusals leave nothing behind, reading
// the store creates none, and --version answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "engine/storage/temp_dir.h"
#include "run_vantage.h"

using vt::test::run_vantage;

TEST(CommandLine, RefusedArgumentsAndReadOnlyStoreCommandsLeaveNothingBehind) {
    vt::test::TempDir tmp;
    const std::string dir = (tmp.path() / "data").string();
    const struct {
        std::vector<std::string> args;
        int exit_code;
    } cases[] = {
        {{"--data-dir", dir, "--scene", "7"}, 2},
        {{"--data-dir", dir, "--frames", "x"}, 2},
        {{"--data-dir", dir, "--memory-mb", "0"}, 2},
        {{"--data-dir", dir, "--no-such-option"}, 2},
        {{"--data-dir", dir, "no-such-command"}, 2},
        {{"--data-dir", dir, "store", "get", "Coins"}, 1},
        {{"--data-dir", dir, "store", "dump"}, 0},
        {{"--data-dir", dir, "store", "set", "Coins", "int", "many"}, 2},
    };
    for (const auto& c : cases) {
        const vt::test::Run r = run_vantage(c.args);
        SCOPED_TRACE(r.out);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_FALSE(std::filesystem::exists(dir));
    }
    // A store that exists is read, and still not written.
    ASSERT_EQ(run_vantage({"--data-dir", dir, "store", "set", "Coins", "int", "40"}).exit_code, 0);
    const auto before = std::filesystem::last_write_time(tmp.path() / "data" / "progress.db");
    const vt::test::Run got = run_vantage({"--data-dir", dir, "store", "get", "Coins"});
    EXPECT_EQ(got.exit_code, 0);
    EXPECT_EQ(got.out, "40\n");
    EXPECT_EQ(std::filesystem::last_write_time(tmp.path() / "data" / "progress.db"), before);
}

TEST(CommandLine, VersionNamesTheReleaseAndTheCommitAndWritesNothing) {
    vt::test::TempDir tmp;
    const std::string dir = (tmp.path() / "data").string();
    const vt::test::Run r = run_vantage({"--data-dir", dir, "--version"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(std::regex_match(r.out, std::regex(R"(vantage \d+\.\d+(\.\d+)? \((commit [0-9a-z.-]+|unknown commit)\)\n)")))
        << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir));
}
