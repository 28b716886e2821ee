/*
 * Checks which links may be opened and how they reach the program that opens them. The fixture
 * writes a small script that serves as the opener and records its arguments in a file, so a test
 * can tell whether it was started and with what. The opener is a separate process, so a test must
 * call wait_for_link_openers before it reads that file.
 */
#include "engine/device/link_opener.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/device/device_settings.h"

using namespace vt;
namespace fs = std::filesystem;

namespace {

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_device_settings();
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("vt_link_test_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        reset_device_settings();
        fs::remove_all(dir);
    }
    // An opener that writes how many arguments it got and the first one.
    fs::path recording_opener() {
        const fs::path script = dir / "opener";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" << (dir / "seen").string() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }
    // Gives an empty string if the opener has not written its file.
    std::string seen() const {
        std::ifstream in(dir / "seen");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

}  // namespace

TEST_F(LinkTest, OnlyWholeHttpHttpsAndMailtoLinksPass) {
    for (std::string_view ok : {"http://example.com", "HTTPS://Example.com/path?q=1#top", "https://a.b?id=com.x.y",
                                "mailto:someone@example.com", "MailTo:a@b?subject=Hi%20there"})
        EXPECT_TRUE(device::link_allowed(ok)) << ok;
    using namespace std::string_view_literals;
    for (std::string_view bad : {""sv, "example.com"sv, "ftp://example.com"sv, "file:///etc/passwd"sv,
                                 "javascript:alert(1)"sv, "intent://x"sv, "https:/example.com"sv, "https://"sv,
                                 "http:///path"sv, "mailto:"sv, "https://a.b/\n"sv, "https://a.b/ x"sv,
                                 "https://a.b/\x7f"sv, "\thttps://a.b"sv, "https://a.b\0c"sv, "-https://a.b"sv})
        EXPECT_FALSE(device::link_allowed(bad)) << bad;
}

TEST_F(LinkTest, HeadlessRunsLogTheLinkAndStartNothing) {
    // The opener would work if it were started, so the missing file shows that nothing ran.
    device_settings().link_opener = recording_opener().string();
    LogCapture cap;
    EXPECT_TRUE(device::open_link("https://example.com/more"));
    EXPECT_TRUE(cap.contains("open link: https://example.com/more"));
    EXPECT_EQ(device::wait_for_link_openers(), 0);
    EXPECT_FALSE(fs::exists(dir / "seen"));

    // The line break is logged as \x0a, so a refused link cannot start a log line of its own.
    EXPECT_FALSE(device::open_link("file:///etc/passwd\nhttps://x"));
    EXPECT_TRUE(cap.contains("link refused (only whole http, https and mailto links are opened): "
                             "file:///etc/passwd\\x0ahttps://x"));
}

TEST_F(LinkTest, TheOpenerGetsTheLinkAsOneArgumentWithoutAShell) {
    device_settings().open_links = true;
    device_settings().link_opener = recording_opener().string();
    const std::string pwned = (dir / "pwned").string();
    // A shell would run the parts in $( ) and backticks and create the file pwned. Passed on
    // directly, the text arrives unchanged as a single argument.
    const std::string link = "https://example.com/a?x=$(touch%20" + pwned + ")&y=`touch${IFS}" + pwned + "`;touch|'\"";
    ASSERT_TRUE(device::link_allowed(link));
    LogCapture cap;
    EXPECT_TRUE(device::open_link(link));
    EXPECT_EQ(device::wait_for_link_openers(), 1);
    EXPECT_EQ(seen(), "1\n" + link);
    EXPECT_FALSE(fs::exists(pwned));

    // A program that cannot be started is reported by open_link itself, and it leaves nothing to
    // wait for.
    device_settings().link_opener = (dir / "no-such-opener").string();
    EXPECT_FALSE(device::open_link("https://example.com"));
    EXPECT_TRUE(cap.contains("link not opened: " + (dir / "no-such-opener").string() + " cannot be started"));
    EXPECT_FALSE(device::open_link("ftp://example.com"));
    EXPECT_EQ(device::wait_for_link_openers(), 0);
}
