// The short description of this machine the library shows and sends.
#pragma once

#include "platform/channels/input_method_channel.h"
#include "platform/system_info/system_info.h"

namespace orvane::host {

// {"deviceName", "deviceModel", "osVersion"}: the host name, else the model,
// else "Mac"; the model, else "Mac"; the system's version text unchanged.
channels::input_method::DeviceInfo appDeviceInfo(const system_info::SystemInfo& info);

}  // namespace orvane::host
