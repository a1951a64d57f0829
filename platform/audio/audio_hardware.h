// The audio devices as the system's device properties describe them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane::audio {

// A device's number in the system's list; 0 is never a device.
using AudioDeviceId = std::uint32_t;

// Four-character transport codes, as the system's device property gives them.
constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}
inline constexpr std::uint32_t kTransportVirtual = fourCharCode("virt");
inline constexpr std::uint32_t kTransportBuiltIn = fourCharCode("bltn");
inline constexpr std::uint32_t kTransportUsb = fourCharCode("usb ");

// Size of an input stream configuration holding no buffer (a count and its
// padding) and of one holding exactly one: smaller means no input at all.
inline constexpr std::size_t kEmptyStreamConfigurationSize = 8;
inline constexpr std::size_t kOneBufferStreamConfigurationSize = 24;

// Each read can fail on its own, as a device property query can: nothing
// means the property could not be read.
//
// Threads: main thread only.
class AudioHardware {
public:
    virtual ~AudioHardware() = default;

    // Every device, in the system's order.
    virtual std::optional<std::vector<AudioDeviceId>> deviceIds() const = 0;
    virtual std::optional<AudioDeviceId> defaultInputDevice() const = 0;
    virtual std::optional<bool> isAlive(AudioDeviceId device) const = 0;
    // The byte size of the device's input stream configuration.
    virtual std::optional<std::size_t> inputStreamConfigurationSize(AudioDeviceId device) const = 0;
    // The channel count of each input buffer of that configuration.
    virtual std::optional<std::vector<std::uint32_t>> inputBufferChannelCounts(AudioDeviceId device) const = 0;
    virtual std::optional<std::uint32_t> transportType(AudioDeviceId device) const = 0;
    // The device's persistent identifier, as the system writes it (untrimmed).
    virtual std::optional<std::string> uid(AudioDeviceId device) const = 0;
    virtual std::optional<std::string> name(AudioDeviceId device) const = 0;
};

}  // namespace orvane::audio
