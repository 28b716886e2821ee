/*
 * Checks that a nested log capture gets the lines logged during its life while the outer one still
 * receives them all.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"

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
