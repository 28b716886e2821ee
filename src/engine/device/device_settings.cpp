/*
 * Keeps one settings object per process, built on first use and reset in place, so references to
 * it stay valid.
 */
#include "engine/device/device_settings.h"

namespace vt {

DeviceSettings& device_settings() {
    static DeviceSettings settings;
    return settings;
}

void reset_device_settings() { device_settings() = DeviceSettings{}; }

}  // namespace vt
