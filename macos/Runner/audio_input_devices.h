// The microphones the library may offer, and the system's default one.
#pragma once

#include "platform/audio/audio_hardware.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvane::host {

// Trimmed UIDs of the live devices with input channels, default first, each
// once; virtual devices (a failed transport read does not count as virtual)
// and the system's own aggregate devices left out.
std::vector<std::string> audioInputDeviceUIDs(const audio::AudioHardware& hardware);

// The default input device's UID as the system gives it (untrimmed); empty
// when there is none or it cannot be read.
std::string defaultAudioInputDeviceUID(const audio::AudioHardware& hardware);

// The system's aggregate devices, such as the one made for voice processing.
bool isInternalAudioInputDevice(std::string_view name, std::string_view uid);

}  // namespace orvane::host
