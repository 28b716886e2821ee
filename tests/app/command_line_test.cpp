// The command line as a player or a developer meets it: refusals leave nothing behind, reading
// the store creates none, and --version answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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

TEST(CommandLine, TheMonkeySoakPlaysEverySceneUnderRandomInputAndReplaysBySeed) {
    vt::test::TempDir tmp;
    auto soak = [&](const std::string& name) {
        const std::string dir = (tmp.path() / name).string();
        // A value another program stored that the game refuses is not the run's fault.
        EXPECT_EQ(run_vantage({"--data-dir", dir, "store", "set", "Coins", "int", "-5"}).exit_code, 0);
        return run_vantage({"--data-dir", dir, "--monkey", "30", "--seed", "7"});
    };
    const vt::test::Run first = soak("first");
    EXPECT_EQ(first.exit_code, 0) << first.out;
    EXPECT_NE(first.out.find("0 faults"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("scene changes"), std::string::npos) << first.out;
    // The same seed on the same store plays the same run (the resident size may differ).
    const vt::test::Run again = soak("again");
    auto played = [](const std::string& report) { return report.substr(0, report.find("; resident")); };
    EXPECT_EQ(played(again.out), played(first.out));

    for (const char* bad : {"0", "-1", "soon", "inf"})
        EXPECT_EQ(run_vantage({"--data-dir", (tmp.path() / "bad").string(), "--monkey", bad}).exit_code, 2) << bad;
}

// A window where sound goes through ALSA: without a sound card the game says once that there is
// no sound, and the ALSA library's own error lines do not reach the terminal.
TEST(CommandLine, WithoutASoundCardTheWindowSaysOnceThatThereIsNoSound) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no Xvfb";
    vt::test::TempDir tmp;
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=alsa xvfb-run -a " +
                                vt::test::shell_quoted(VT_VANTAGE_EXE) + " --data-dir " +
                                vt::test::shell_quoted((tmp.path() / "data").string()) +
                                " --window 160x90 --frames 3 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    if (out.find("window: 160x90") == std::string::npos) GTEST_SKIP() << "no window could be opened: " << out;
    EXPECT_EQ(out.find("ALSA lib"), std::string::npos) << out;
    const bool silent = out.find("no sound") != std::string::npos;
    EXPECT_TRUE(silent || out.find("sound: ") != std::string::npos) << out;
    if (silent) {
        EXPECT_EQ(out.find("no sound"), out.rfind("no sound")) << out;
    }
}

// The README's synopsis names every option that `vantage --help` lists.
TEST(CommandLine, TheReadmesSynopsisNamesEveryOptionOfTheHelp) {
    const char* source = std::getenv("VT_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream in(std::filesystem::path(source) / "README.md");
    ASSERT_TRUE(in) << "no README.md";
    std::string synopsis, line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.starts_with("## The `vantage` command line")) inside = true;
        else if (inside && line.starts_with("- ")) break;
        else if (inside) synopsis += line + "\n";
    }
    ASSERT_FALSE(synopsis.empty());
    const vt::test::Run help = run_vantage({"--help"});
    const std::regex option("^  (--[a-z-]+)");
    std::istringstream lines(help.out);
    int options = 0;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, option)) continue;
        ++options;
        EXPECT_NE(synopsis.find(m[1].str()), std::string::npos) << m[1];
    }
    EXPECT_GT(options, 10) << help.out;
}
