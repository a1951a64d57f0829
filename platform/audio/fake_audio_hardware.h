// Audio devices for tests: a table of properties, each able to fail.
#pragma once

#include "platform/audio/audio_hardware.h"
#include "platform/audio/microphone_authorization.h"

#include <map>
#include <utility>

namespace orvane::audio {

// An empty optional is a property whose read fails.
struct FakeAudioDevice {
    std::optional<bool> alive = true;
    std::optional<std::size_t> configurationSize = kOneBufferStreamConfigurationSize;
    std::optional<std::vector<std::uint32_t>> channelCounts = std::vector<std::uint32_t>{1};
    std::optional<std::uint32_t> transport = kTransportBuiltIn;
    std::optional<std::string> uid;
    std::optional<std::string> name = std::string("Microphone");
};

class FakeAudioHardware final : public AudioHardware {
public:
    // Devices in the system's order; ids may repeat (as a broken list could).
    std::optional<std::vector<AudioDeviceId>> order = std::vector<AudioDeviceId>{};
    std::optional<AudioDeviceId> defaultInput;
    std::map<AudioDeviceId, FakeAudioDevice> devices;

    void add(AudioDeviceId id, FakeAudioDevice device) {
        order->push_back(id);
        devices[id] = std::move(device);
    }

    std::optional<std::vector<AudioDeviceId>> deviceIds() const override { return order; }
    std::optional<AudioDeviceId> defaultInputDevice() const override { return defaultInput; }
    std::optional<bool> isAlive(AudioDeviceId id) const override { return read(id, &FakeAudioDevice::alive); }
    std::optional<std::size_t> inputStreamConfigurationSize(AudioDeviceId id) const override {
        return read(id, &FakeAudioDevice::configurationSize);
    }
    std::optional<std::vector<std::uint32_t>> inputBufferChannelCounts(AudioDeviceId id) const override {
        return read(id, &FakeAudioDevice::channelCounts);
    }
    std::optional<std::uint32_t> transportType(AudioDeviceId id) const override {
        return read(id, &FakeAudioDevice::transport);
    }
    std::optional<std::string> uid(AudioDeviceId id) const override { return read(id, &FakeAudioDevice::uid); }
    std::optional<std::string> name(AudioDeviceId id) const override { return read(id, &FakeAudioDevice::name); }

private:
    template <typename T>
    std::optional<T> read(AudioDeviceId id, std::optional<T> FakeAudioDevice::*property) const {
        const auto found = devices.find(id);
        if (found == devices.end()) return std::nullopt;
        return found->second.*property;
    }
};

// A scripted permission: a request is held until the test answers it, on
// whichever thread the test chooses.
class FakeMicrophoneAuthorization final : public MicrophoneAuthorization {
public:
    AuthorizationStatus current = AuthorizationStatus::notDetermined;

    AuthorizationStatus status() const override { return current; }
    void requestAccess(Completion completion) override {
        ++requestCount;
        pending.push_back(std::move(completion));
    }

    int requestCount = 0;
    std::vector<Completion> pending;
};

}  // namespace orvane::audio
