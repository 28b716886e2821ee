#pragma once
// What the game is told about the device it runs on, and how the application reaches out of it.
// These are settings with defaults, the same on every machine so that runs repeat: `vantage`
// changes them from its command line (see take_options in device.h) and the window front-end
// applies the screen and pointer ones and lets links open.
#include <string>

namespace vt {

enum class NetworkReachability { not_reachable, via_carrier, via_local_area };
enum class PointerConfinement { none, locked, confined };

struct DeviceSettings {
    static constexpr int kDefaultMemoryMb = 4096;
    static constexpr int kMaxMemoryMb = 1048576;
    // Screen sleep timeout values besides a number of seconds.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    int memory_mb = kDefaultMemoryMb;
    NetworkReachability reachability = NetworkReachability::via_local_area;
    int screen_sleep_timeout = kSystemSetting;
    PointerConfinement pointer_confinement = PointerConfinement::none;
    std::string package_identifier = "com.vantage.shooter";
    // Links open only where someone can see them: headless runs (the default) log them instead.
    bool open_links = false;
    // The desktop's opener, started with the link as its one argument (no shell).
    std::string link_opener = "xdg-open";
};

// The settings of this process.
DeviceSettings& device_settings();
// Back to the defaults (tests).
void reset_device_settings();

}  // namespace vt
