#pragma once
// Device and application services for the game: memory size, network reachability, screen sleep,
// pointer confinement, quitting, the package identifier, and the command-line options that set
// the device values.
#include <string>
#include <vector>

#include "engine/device/device_settings.h"

namespace vt::device {

int memory_mb();
NetworkReachability reachability();
bool online();  // reachable at all

int screen_sleep_timeout();
// Seconds, DeviceSettings::kNeverSleep or kSystemSetting; anything else is refused with a log line.
void set_screen_sleep_timeout(int timeout);
PointerConfinement pointer_confinement();
void set_pointer_confinement(PointerConfinement confinement);

const std::string& package_identifier();

// Asks the current engine's frame loop to end after this frame, or, where the platform has set a
// quit handler of its own (a browser page cannot close itself), calls that instead.
void quit();
using QuitHandler = void (*)();
void set_quit_handler(QuitHandler handler);  // nullptr: back to ending the frame loop

// Takes the device options out of a command line, leaving every other argument in order:
//   --memory-mb N   the memory size the device reports (1 .. 1048576)
//   --offline       the device reports no network
// On a bad value returns false with a one-line reason in `error` (the arguments are then left
// as they were).
bool take_options(std::vector<std::string>& args, std::string& error);

}  // namespace vt::device
