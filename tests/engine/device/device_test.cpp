/*
 * Checks the device settings, the ways to quit and the parsing of device options from a command
 * line. The device functions take no engine or settings object: they work on state shared by the
 * whole process, which the fixture resets around each test, and quit reaches the Engine that is
 * alive at the time.
 */
#include "engine/device/device.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace vt;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    // Reset on both sides, so a test starts from the defaults whatever ran before and leaves no
    // changed settings to later ones.
    void SetUp() override { reset_device_settings(); }
    void TearDown() override { reset_device_settings(); }
};

}  // namespace

TEST_F(DeviceTest, DefaultsAndSetters) {
    EXPECT_EQ(device::memory_mb(), 4096);
    EXPECT_TRUE(device::online());
    EXPECT_EQ(device::reachability(), NetworkReachability::via_local_area);
    EXPECT_EQ(device::package_identifier(), "com.vantage.shooter");
    EXPECT_EQ(device::screen_sleep_timeout(), DeviceSettings::kSystemSetting);
    device::set_screen_sleep_timeout(DeviceSettings::kNeverSleep);
    EXPECT_EQ(device::screen_sleep_timeout(), -1);
    {
        LogCapture cap;
        device::set_screen_sleep_timeout(-7);
        EXPECT_TRUE(cap.contains("screen sleep timeout -7 refused"));
    }
    EXPECT_EQ(device::screen_sleep_timeout(), -1);
    device::set_pointer_confinement(PointerConfinement::confined);
    EXPECT_EQ(device::pointer_confinement(), PointerConfinement::confined);

    Engine engine;
    device::quit();
    EXPECT_TRUE(engine.quit_requested());
}

// A platform that cannot end the program (a browser page) quits its own way, and the frame loop
// goes on.
TEST_F(DeviceTest, AQuitHandlerTakesThePlaceOfEndingTheFrameLoop) {
    static int handled = 0;
    // A static can be counted up by a lambda without captures, but it keeps its value when the
    // test is repeated in one process, so it is set to 0 by hand.
    handled = 0;
    Engine engine;
    device::set_quit_handler([] { ++handled; });
    device::quit();
    device::set_quit_handler(nullptr);
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(engine.quit_requested());
    device::quit();
    EXPECT_TRUE(engine.quit_requested());
}

TEST_F(DeviceTest, TakeOptionsRemovesTheDeviceOptionsOnly) {
    std::vector<std::string> args{"--scene", "2", "--offline", "--memory-mb", "2048", "--frames", "3"};
    std::string error;
    ASSERT_TRUE(device::take_options(args, error)) << error;
    EXPECT_EQ(args, (std::vector<std::string>{"--scene", "2", "--frames", "3"}));
    EXPECT_EQ(device::memory_mb(), 2048);
    EXPECT_FALSE(device::online());

    reset_device_settings();
    // The bad values lie below 1, above 1048576, or are not whole numbers throughout, as 12x.
    // --offline comes first, so a parser that applied options as it read them would have switched
    // online off before it met the error.
    for (const char* bad : {"0", "-5", "abc", "12x", "", "2000000"}) {
        std::vector<std::string> a{"--offline", "--memory-mb", bad};
        const auto before = a;
        EXPECT_FALSE(device::take_options(a, error)) << bad;
        EXPECT_EQ(error, std::string("--memory-mb needs a whole number of megabytes from 1 to 1048576, not '") + bad + "'");
        EXPECT_EQ(a, before);
        EXPECT_TRUE(device::online());  // nothing taken over from a bad line
    }
    std::vector<std::string> missing{"--memory-mb"};
    EXPECT_FALSE(device::take_options(missing, error));
    EXPECT_EQ(error, "--memory-mb needs a number of megabytes");
}
