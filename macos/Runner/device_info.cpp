// Building the device description with its fallbacks.
#include "macos/Runner/device_info.h"

#include "base/unicode_text.h"

namespace orvane::host {

channels::input_method::DeviceInfo appDeviceInfo(const system_info::SystemInfo& info) {
    const std::string model(base::trimWhitespace(info.hardwareModel()));
    const std::string host(base::trimWhitespace(info.hostName()));
    // Trimming first makes a blank name count as missing: host "  " with model "Mac14,2" gives
    // "Mac14,2" for both fields, and two blanks give "Mac" twice.
    const std::string modelOrMac = model.empty() ? std::string("Mac") : model;
    return {.deviceName = host.empty() ? modelOrMac : host,
            .deviceModel = modelOrMac,
            .osVersion = info.osVersionText()};
}

}  // namespace orvane::host
