// The audio devices of a Linux machine, through Qt Multimedia.
#pragma once

#include "platform/audio/audio_hardware.h"
#include "platform/audio/microphone_authorization.h"

#include <QAudioDevice>
#include <QList>

namespace orvane::audio {

// Numbers the devices Qt lists (inputs, then outputs) 1, 2, ... at each
// deviceIds(); the other reads answer for that listing. The UID is
// QAudioDevice::id() as text, exactly what the recorder opens devices by.
// Outputs have an empty input configuration; monitor sources (the sound
// server's loopback of an output) count as virtual. Needs a
// QGuiApplication or QCoreApplication.
class LinuxAudioHardware final : public AudioHardware {
public:
    std::optional<std::vector<AudioDeviceId>> deviceIds() const override;
    std::optional<AudioDeviceId> defaultInputDevice() const override;
    std::optional<bool> isAlive(AudioDeviceId device) const override;
    std::optional<std::size_t> inputStreamConfigurationSize(AudioDeviceId device) const override;
    std::optional<std::vector<std::uint32_t>> inputBufferChannelCounts(AudioDeviceId device) const override;
    std::optional<std::uint32_t> transportType(AudioDeviceId device) const override;
    std::optional<std::string> uid(AudioDeviceId device) const override;
    std::optional<std::string> name(AudioDeviceId device) const override;

private:
    struct Listed {
        QAudioDevice device;
        bool isInput = false;
    };
    const Listed* find(AudioDeviceId device) const;
    void refresh() const;

    mutable std::vector<Listed> listed_;  // the last listing, by id - 1
};

// Linux asks nobody: recording is allowed unless the sound server refuses.
class LinuxMicrophoneAuthorization final : public MicrophoneAuthorization {
public:
    AuthorizationStatus status() const override { return AuthorizationStatus::authorized; }
    void requestAccess(Completion completion) override { completion(true); }
};

}  // namespace orvane::audio
