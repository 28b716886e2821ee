/*
 * Gives the game access to one shared set of device settings, which the getters read and the
 * setters and command-line options change. Quitting goes to the installed handler if there is one,
 * otherwise to the engine. Options take effect only once the whole command line has parsed.
 */
#include "engine/device/device.h"

#include <charconv>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vt::device {

int memory_mb() { return device_settings().memory_mb; }
NetworkReachability reachability() { return device_settings().reachability; }
bool online() { return reachability() != NetworkReachability::not_reachable; }

int screen_sleep_timeout() { return device_settings().screen_sleep_timeout; }

void set_screen_sleep_timeout(int timeout) {
    // Zero and above count as seconds; a negative value passes only if it equals one of the two
    // named constants. A refused value leaves the earlier setting in place.
    if (timeout < 0 && timeout != DeviceSettings::kNeverSleep && timeout != DeviceSettings::kSystemSetting) {
        logf("screen sleep timeout {} refused: seconds, never ({}) or the system's ({})", timeout,
             DeviceSettings::kNeverSleep, DeviceSettings::kSystemSetting);
        return;
    }
    device_settings().screen_sleep_timeout = timeout;
}

PointerConfinement pointer_confinement() { return device_settings().pointer_confinement; }
void set_pointer_confinement(PointerConfinement confinement) { device_settings().pointer_confinement = confinement; }

const std::string& package_identifier() { return device_settings().package_identifier; }

namespace {
QuitHandler quit_handler = nullptr;
}

void quit() {
    if (quit_handler) {
        quit_handler();
        return;
    }
    engine().request_quit();
}

void set_quit_handler(QuitHandler handler) { quit_handler = handler; }

// Works on copies and commits both at the end, so a bad value after a good option changes nothing.
// For example, "game --offline --memory-mb 512 level1" leaves "game level1". A repeated
// --memory-mb keeps the last value.
bool take_options(std::vector<std::string>& args, std::string& error) {
    std::vector<std::string> rest;
    DeviceSettings changed = device_settings();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--offline") {
            changed.reachability = NetworkReachability::not_reachable;
        } else if (a == "--memory-mb") {
            if (i + 1 >= args.size()) {
                error = "--memory-mb needs a number of megabytes";
                return false;
            }
            // Advancing i consumes the value, so "--memory-mb --offline" fails as a bad number
            // rather than turning the network off.
            const std::string& v = args[++i];
            int mb = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), mb);
            // The end check rejects "512mb", where from_chars stops at the m without an error; a
            // number too large for int is reported through ec.
            if (ec != std::errc() || end != v.data() + v.size() || mb < 1 || mb > DeviceSettings::kMaxMemoryMb) {
                error = "--memory-mb needs a whole number of megabytes from 1 to " +
                        std::to_string(DeviceSettings::kMaxMemoryMb) + ", not '" + v + "'";
                return false;
            }
            changed.memory_mb = mb;
        } else {
            rest.push_back(a);
        }
    }
    device_settings() = std::move(changed);
    args = std::move(rest);
    return true;
}

}  // namespace vt::device
