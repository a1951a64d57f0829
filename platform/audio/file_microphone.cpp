// The file as the only microphone.
#include "platform/audio/file_microphone.h"

#include <stdexcept>

namespace orvane::audio {
namespace {

// Presents one sound file as the machine's single input device. The constructor loads the samples
// through readSource(), and the property reads and makeRecorder() then draw on the same device_
// and source_, so the UID in the device list equals the id the recorder lists. Reads for another
// device id answer none through ifThisDevice().
PcmSource readSource(const std::filesystem::path& file) {
    auto source = PcmSource::fromFile(file);
    if (!source) {
        throw std::runtime_error(file.string() + " is not a readable 16-bit PCM WAV or raw 16 kHz mono PCM file");
    }
    return std::move(*source);
}

}  // namespace

// The path is made absolute and tidied as text only: with /data as the working directory,
// "a/../b.wav" becomes "/data/b.wav" after the prefix. Symbolic links are not resolved, so two
// links to one file give two UIDs.
FileMicrophone::FileMicrophone(const std::filesystem::path& file)
    : device_{kUidPrefix + std::filesystem::absolute(file).lexically_normal().string(), file.filename().string()},
      source_(readSource(file)) {}

std::unique_ptr<FileBackedRecorder> FileMicrophone::makeRecorder(base::Scheduler& scheduler) const {
    FileBackedRecorder::Script script;
    // Replaces the script's default device, so that the recorder lists this one alone; chunk size
    // and delays keep their defaults.
    script.devices = {device_};
    script.source = source_;
    return std::make_unique<FileBackedRecorder>(scheduler, std::move(script));
}

std::optional<std::vector<AudioDeviceId>> FileMicrophone::deviceIds() const {
    return std::vector<AudioDeviceId>{kDeviceId};
}

std::optional<bool> FileMicrophone::isAlive(AudioDeviceId device) const { return ifThisDevice(device, true); }

std::optional<std::size_t> FileMicrophone::inputStreamConfigurationSize(AudioDeviceId device) const {
    return ifThisDevice(device, kOneBufferStreamConfigurationSize);
}

std::optional<std::vector<std::uint32_t>> FileMicrophone::inputBufferChannelCounts(AudioDeviceId device) const {
    return ifThisDevice(device, std::vector<std::uint32_t>{1});
}

std::optional<std::uint32_t> FileMicrophone::transportType(AudioDeviceId device) const {
    return ifThisDevice(device, kTransportBuiltIn);
}

std::optional<std::string> FileMicrophone::uid(AudioDeviceId device) const { return ifThisDevice(device, device_.id); }

std::optional<std::string> FileMicrophone::name(AudioDeviceId device) const {
    return ifThisDevice(device, device_.label);
}

}  // namespace orvane::audio
