// A speech file standing in for the machine's microphones, for demos and
// manual dictations: the one object both the device list the host reads and
// the recorder the library records from come from, so the two name the same
// single device and a dictation hears exactly the file.
#pragma once

#include "base/scheduler.h"
#include "platform/audio/audio_hardware.h"
#include "platform/audio/audio_recorder.h"
#include "platform/audio/file_backed_recorder.h"

#include <filesystem>
#include <memory>

namespace orvane::audio {

// The device is live, built in, mono and the default input; its UID is
// kUidPrefix and the file's absolute path (stable for one file across runs,
// so a chosen microphone stays chosen), its name the file's name.
//
// Thread use: the main thread.
class FileMicrophone final : public AudioHardware {
public:
    static constexpr AudioDeviceId kDeviceId = 1;
    static constexpr const char* kUidPrefix = "file-microphone:";

    // Reads the whole file now: a 16-bit PCM WAV (".wav") or raw s16le 16 kHz
    // mono. Throws std::runtime_error naming the file when it cannot be read
    // or is not such a WAV.
    explicit FileMicrophone(const std::filesystem::path& file);

    // The one input device, as the recorder lists it and the host's UID list names it.
    const AudioInputDevice& device() const { return device_; }
    const PcmSource& source() const { return source_; }

    // A recorder that lists only this device and plays the file at real-time
    // pace from its start at each recording. It does not refer back here.
    std::unique_ptr<FileBackedRecorder> makeRecorder(base::Scheduler& scheduler) const;

    std::optional<std::vector<AudioDeviceId>> deviceIds() const override;
    std::optional<AudioDeviceId> defaultInputDevice() const override { return kDeviceId; }
    std::optional<bool> isAlive(AudioDeviceId device) const override;
    std::optional<std::size_t> inputStreamConfigurationSize(AudioDeviceId device) const override;
    std::optional<std::vector<std::uint32_t>> inputBufferChannelCounts(AudioDeviceId device) const override;
    std::optional<std::uint32_t> transportType(AudioDeviceId device) const override;
    std::optional<std::string> uid(AudioDeviceId device) const override;
    std::optional<std::string> name(AudioDeviceId device) const override;

private:
    template <typename T>
    std::optional<T> ifThisDevice(AudioDeviceId device, T value) const {
        if (device != kDeviceId) return std::nullopt;
        return value;
    }

    AudioInputDevice device_;
    PcmSource source_;
};

}  // namespace orvane::audio
