// Qt's audio device lists in the shape of the system's device properties.
#include "platform/audio/linux_audio_hardware.h"

#include <QMediaDevices>

#include <algorithm>

namespace orvane::audio {
namespace {

// Answers device property reads from a snapshot of Qt's input and output lists. deviceIds() takes
// a new snapshot and hands out positions plus one as ids; the property reads look them up through
// find() and answer none for an id outside the snapshot. Ids therefore hold only until the next
// deviceIds(), which callers run first.
bool isMonitorSource(const QAudioDevice& device) { return device.id().endsWith(".monitor"); }

}  // namespace

// Replaces the entries, so a pointer from find() must not be kept across a call. Inputs come
// first: two inputs and one output get ids 1, 2 and 3.
void LinuxAudioHardware::refresh() const {
    listed_.clear();
    for (const QAudioDevice& device : QMediaDevices::audioInputs()) listed_.push_back({device, true});
    for (const QAudioDevice& device : QMediaDevices::audioOutputs()) listed_.push_back({device, false});
}

const LinuxAudioHardware::Listed* LinuxAudioHardware::find(AudioDeviceId device) const {
    // Zero is refused before the subtraction below, which would otherwise wrap around. With three
    // entries, id 3 reads index 2 and id 4 gives null.
    if (device == 0 || device > listed_.size()) return nullptr;
    return &listed_[device - 1];
}

std::optional<std::vector<AudioDeviceId>> LinuxAudioHardware::deviceIds() const {
    refresh();
    std::vector<AudioDeviceId> ids;
    for (std::size_t index = 0; index < listed_.size(); ++index) ids.push_back(static_cast<AudioDeviceId>(index + 1));
    return ids;
}

std::optional<AudioDeviceId> LinuxAudioHardware::defaultInputDevice() const {
    // Lists only when nothing is listed yet; a refresh on each call could renumber the ids a
    // caller already holds.
    if (listed_.empty()) refresh();
    const QAudioDevice wanted = QMediaDevices::defaultAudioInput();
    if (wanted.isNull()) return std::nullopt;
    for (std::size_t index = 0; index < listed_.size(); ++index) {
        if (listed_[index].isInput && listed_[index].device.id() == wanted.id()) {
            return static_cast<AudioDeviceId>(index + 1);
        }
    }
    // The default is asked from Qt now, so it can be a device that the older snapshot does not
    // contain.
    return std::nullopt;
}

std::optional<bool> LinuxAudioHardware::isAlive(AudioDeviceId device) const {
    const Listed* listed = find(device);
    if (listed == nullptr) return std::nullopt;
    return !listed->device.isNull();
}

std::optional<std::size_t> LinuxAudioHardware::inputStreamConfigurationSize(AudioDeviceId device) const {
    const Listed* listed = find(device);
    if (listed == nullptr) return std::nullopt;
    return listed->isInput ? kOneBufferStreamConfigurationSize : kEmptyStreamConfigurationSize;
}

std::optional<std::vector<std::uint32_t>> LinuxAudioHardware::inputBufferChannelCounts(AudioDeviceId device) const {
    const Listed* listed = find(device);
    if (listed == nullptr) return std::nullopt;
    if (!listed->isInput) return std::vector<std::uint32_t>{};
    // The count is signed in Qt; a negative one becomes 0 here instead of a huge unsigned number.
    return std::vector<std::uint32_t>{static_cast<std::uint32_t>(std::max(0, listed->device.maximumChannelCount()))};
}

std::optional<std::uint32_t> LinuxAudioHardware::transportType(AudioDeviceId device) const {
    const Listed* listed = find(device);
    if (listed == nullptr) return std::nullopt;
    // Only the monitor suffix is told apart; other devices, outputs included, count as built in.
    return isMonitorSource(listed->device) ? kTransportVirtual : kTransportBuiltIn;
}

std::optional<std::string> LinuxAudioHardware::uid(AudioDeviceId device) const {
    const Listed* listed = find(device);
    if (listed == nullptr) return std::nullopt;
    return listed->device.id().toStdString();
}

std::optional<std::string> LinuxAudioHardware::name(AudioDeviceId device) const {
    const Listed* listed = find(device);
    if (listed == nullptr) return std::nullopt;
    return listed->device.description().toStdString();
}

}  // namespace orvane::audio
