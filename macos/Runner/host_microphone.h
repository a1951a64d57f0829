// The microphone of this run: the speech file ORVANE_AUDIO_INPUT_FILE names,
// played as the machine's only microphone, or the system's own devices. The
// host lists hardware() and hands recorder() to the library, so both sides
// see the same devices.
#pragma once

#include "base/scheduler.h"
#include "platform/audio/audio_hardware.h"
#include "platform/audio/audio_recorder.h"
#include "platform/audio/file_microphone.h"
#include "platform/audio/linux_audio_hardware.h"

#include <memory>
#include <string>

namespace orvane::host {

inline constexpr const char* kAudioInputFileVariable = "ORVANE_AUDIO_INPUT_FILE";

// Threads: main thread only. Outlives the bridge and the library.
class HostMicrophone {
public:
    // `inputFile`: the variable's value; empty means unset. A file that cannot
    // be played leaves the system's devices and says why on the warning log.
    HostMicrophone(const std::string& inputFile, base::Scheduler& scheduler);

    // What the host lists to the library.
    const audio::AudioHardware& hardware() const;
    // The library's recorder; null leaves the library its own (the system microphone).
    audio::AudioRecorder* recorder() const { return recorder_.get(); }
    // The file played as the microphone; null when there is none.
    const audio::FileMicrophone* file() const { return file_.get(); }

private:
    audio::LinuxAudioHardware system_;
    std::unique_ptr<audio::FileMicrophone> file_;
    std::unique_ptr<audio::AudioRecorder> recorder_;
};

}  // namespace orvane::host
