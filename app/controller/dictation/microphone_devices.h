// The microphones: the recorder's input devices limited to the host's real
// ones, the device a recording opens, and the check while recording.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/dictation/voice_status_overlay.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace orvane::app::controller {

// The device a recording opens (none: the system default) and the name shown.
struct RecordInputDevice {
    std::optional<audio::AudioInputDevice> device;
    std::string label;
};

// The recorder's devices in their order without blank ids, the system's
// aggregate devices, ids the host does not list (when it answers) and repeats;
// blank labels become "麦克风 <n>"; sorted by the host's order when it answers.
std::vector<AudioInputDeviceOption> filterAudioInputDevices(const std::vector<audio::AudioInputDevice>& recorded,
                                                            const std::optional<std::vector<std::string>>& hostIds);

// The first device whose id equals the trimmed id; none for a blank id.
std::optional<AudioInputDeviceOption> findAudioInputDevice(std::string_view id,
                                                           const std::vector<AudioInputDeviceOption>& devices);

class MicrophoneDevices {
public:
    MicrophoneDevices(ControllerContext& context, VoiceStatusOverlay& overlay) : context_(context), overlay_(overlay) {}

    QCoro::Task<std::vector<AudioInputDeviceOption>> loadMacosAudioInputDevices();
    // Throws AudioRecorderError kNoInputDeviceMessage when there is none.
    QCoro::Task<RecordInputDevice> selectedRecordInputDevice();
    QCoro::Task<std::string> defaultMacosAudioInputDeviceId();
    // Run every even second of a recording; the recording goes on whatever it finds.
    QCoro::Task<> refreshRecordingMicrophoneAvailability();

private:
    QCoro::Task<RecordInputDevice> automaticDevice(std::vector<AudioInputDeviceOption> devices, bool mayReadAgain);

    ControllerContext& context_;
    VoiceStatusOverlay& overlay_;
    bool refreshingRecordingMicrophone_ = false;
};

}  // namespace orvane::app::controller
