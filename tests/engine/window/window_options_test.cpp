/*
 * Checks how take_options splits a command line. Recognised options are removed from the argument
 * list and stored in WindowOptions, while the others stay in their order for whoever reads them
 * next. A bad value makes the call return false with a message.
 */
#include <gtest/gtest.h>

#include "engine/window/window_options.h"

namespace vt::window {
namespace {

TEST(WindowOptions, TakesItsOptionsAndLeavesTheRest) {
    std::vector<std::string> args{"--frames", "10", "--window", "800x600", "--fullscreen", "--screenshot", "a.png",
                                  "--stats", "--headless"};
    WindowOptions o;
    std::string error;
    ASSERT_TRUE(take_options(args, o, error)) << error;
    EXPECT_EQ(args, (std::vector<std::string>{"--frames", "10", "--headless"}));
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_TRUE(o.stats);
    EXPECT_FALSE(WindowOptions{}.stats);
}

TEST(WindowOptions, BadValuesAreRefusedAndLeaveTheArgumentsAlone) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Sizes one step outside the limits, 63 and 16385, get the range message, while text that is
    // not exactly two numbers joined by an x is quoted back.
    const Case cases[] = {
        {{"--window"}, "--window needs a size"},
        {{"--window", "800"}, "not '800'"},
        {{"--window", "800x"}, "not '800x'"},
        {{"--window", "x600"}, "not 'x600'"},
        {{"--window", "63x600"}, "from 64 to 16384"},
        {{"--window", "800x16385"}, "from 64 to 16384"},
        {{"--window", "800x600x2"}, "not '800x600x2'"},
        {{"--window", "-800x600"}, "not '-800x600'"},
        {{"--screenshot"}, "--screenshot needs a file"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        WindowOptions o;
        std::string error;
        EXPECT_FALSE(take_options(args, o, error)) << c.args.back();
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // A refused call leaves the list whole, even the option it stumbled on, and the width at
        // its default of 1280.
        EXPECT_EQ(args, c.args);
        EXPECT_EQ(o.width, 1280);
    }
}

}  // namespace
}  // namespace vt::window
