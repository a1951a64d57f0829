// Filtering the device list down to usable microphones.
#include "macos/Runner/audio_input_devices.h"

#include "base/unicode_text.h"

#include <algorithm>
#include <numeric>

namespace orvane::host {
namespace {

// Queries the audio hardware for its devices, moves the default input to the front, and keeps the
// trimmed UID of each device that passes a chain of tests. A device list that cannot be read
// counts as empty. Nothing is cached, so a later call sees devices that came or went.
std::vector<audio::AudioDeviceId> devicesDefaultFirst(const audio::AudioHardware& hardware) {
    std::vector<audio::AudioDeviceId> devices = hardware.deviceIds().value_or(std::vector<audio::AudioDeviceId>{});
    const auto defaultDevice = hardware.defaultInputDevice();
    if (!defaultDevice || *defaultDevice == 0) return devices;
    const auto found = std::find(devices.begin(), devices.end(), *defaultDevice);
    // Moves the default to the front and keeps the others in order: with 9 as default, {5, 7, 9}
    // becomes {9, 5, 7}.
    if (found != devices.end()) std::rotate(devices.begin(), found, found + 1);
    return devices;
}

bool hasInputChannels(const audio::AudioHardware& hardware, audio::AudioDeviceId device) {
    const auto size = hardware.inputStreamConfigurationSize(device);
    // A configuration too small for one buffer has no channels to count, so the second read is
    // skipped.
    if (!size || *size < audio::kOneBufferStreamConfigurationSize) return false;
    const auto channels = hardware.inputBufferChannelCounts(device);
    if (!channels) return false;
    // The 64-bit start value makes the whole sum 64-bit. Buffers that all report 0 channels fail
    // the test.
    return std::accumulate(channels->begin(), channels->end(), std::uint64_t{0}) > 0;
}

// The device's trimmed UID when it is a usable microphone.
std::optional<std::string> usableInputUid(const audio::AudioHardware& hardware, audio::AudioDeviceId device) {
    if (hardware.isAlive(device).value_or(false) == false) return std::nullopt;
    if (!hasInputChannels(hardware, device)) return std::nullopt;
    // An empty optional never equals a value, so a failed read passes on to the next test.
    if (hardware.transportType(device) == audio::kTransportVirtual) return std::nullopt;
    const auto uid = hardware.uid(device);
    if (!uid) return std::nullopt;
    std::string trimmed(base::trimWhitespace(*uid));
    if (trimmed.empty()) return std::nullopt;
    // A name that cannot be read becomes empty, and the UID alone can still match.
    if (isInternalAudioInputDevice(hardware.name(device).value_or(""), trimmed)) return std::nullopt;
    return trimmed;
}

}  // namespace

bool isInternalAudioInputDevice(std::string_view name, std::string_view uid) {
    // Lower-casing lets the lower-case markers match any ASCII case, and the space stops a match
    // from running across the end of the name into the UID.
    const std::string joined = base::asciiLowercase(std::string(name) + " " + std::string(uid));
    return joined.find("vpauaggregateaudiodevice") != std::string::npos ||
           joined.find("cadefaultdeviceaggregate") != std::string::npos;
}

std::vector<std::string> audioInputDeviceUIDs(const audio::AudioHardware& hardware) {
    std::vector<std::string> uids;
    for (const audio::AudioDeviceId device : devicesDefaultFirst(hardware)) {
        auto uid = usableInputUid(hardware, device);
        // When two devices trim to the same UID the earlier one stays, so the default keeps its
        // first place.
        if (uid && std::find(uids.begin(), uids.end(), *uid) == uids.end()) uids.push_back(std::move(*uid));
    }
    return uids;
}

std::string defaultAudioInputDeviceUID(const audio::AudioHardware& hardware) {
    const auto device = hardware.defaultInputDevice();
    if (!device || *device == 0) return {};
    return hardware.uid(*device).value_or("");
}

}  // namespace orvane::host
