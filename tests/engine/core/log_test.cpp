#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/temp_dir.h"
#include "support/hostile_fs.h"

TEST(Log, CapturesNestAndSeeEveryLine) {
    vt::set_log_to_stderr(false);
    vt::LogCapture outer;
    vt::log("first");
    {
        vt::LogCapture inner;
        vt::logf("value {}", 12.5);
        EXPECT_EQ(inner.lines(), std::vector<std::string>{"value 12.5"});
    }
    vt::log("last");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"first", "value 12.5", "last"}));
    // "first" has no "l"; the other two lines have one each.
    EXPECT_EQ(outer.count("l"), 2);
    vt::set_log_to_stderr(true);
}

namespace {

std::string text_of(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Standard error into a pipe while it lives (a pipe, since a limit on file sizes would stop a
// file too); what came is read at the end.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        saved_ = dup(2);
        if (pipe(fds_) == 0) dup2(fds_[1], 2);
    }
    ~StderrCapture() { end(); }
    std::string end() {
        if (saved_ < 0) return said_;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
        close(fds_[1]);
        char buf[4096];
        for (ssize_t n; (n = read(fds_[0], buf, sizeof buf)) > 0;) said_.append(buf, static_cast<std::size_t>(n));
        close(fds_[0]);
        return said_;
    }

private:
    int saved_ = -1;
    int fds_[2] = {-1, -1};
    std::string said_;
};

}  // namespace

TEST(Log, AFileThatStopsTakingLinesIsSaidOnceAndTakesThemAgainWhenThereIsRoom) {
    vt::test::TempDir dir;
    const auto file = dir.path() / "vantage.log";
    vt::set_log_to_stderr(false);  // as the bot and the monkey run
    StderrCapture capture;
    ASSERT_TRUE(vt::set_log_file(file));
    vt::log("before");
    {
        vt::test::FileSizeLimit full(std::filesystem::file_size(file));
        vt::log("lost one");
        vt::log("lost two");
    }
    vt::log("after");
    vt::set_log_file({});
    const std::string said = capture.end();
    vt::set_log_to_stderr(true);
    EXPECT_EQ(text_of(file), "before\nafter\n");
    // Once that the file could not be written; the lines it did not take went to standard error.
    EXPECT_EQ(said.find("could not be written"), said.rfind("could not be written")) << said;
    EXPECT_NE(said.find("could not be written"), std::string::npos) << said;
    EXPECT_NE(said.find("lost one\nlost two\n"), std::string::npos) << said;
    EXPECT_EQ(said.find("after"), std::string::npos) << said;
}

TEST(Log, APipeOrADeviceIsNoLogFileAndIsNotWaitedOn) {
    vt::test::TempDir dir;
    const auto fifo = dir.path() / "vantage.log";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& p : {fifo, std::filesystem::path("/dev/null"), dir.path()}) {
        SCOPED_TRACE(p.string());
        // In a child under an alarm: an open that waits for a reader fails instead of hanging.
        EXPECT_EQ(vt::test::within(20, [&] { return vt::set_log_file(p) ? 1 : 0; }), 0);
    }
    EXPECT_TRUE(vt::set_log_file(dir.path() / "plain.log"));
    vt::set_log_file({});
}
