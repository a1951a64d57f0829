// Choosing between the file and the system's microphones.
#include "macos/Runner/host_microphone.h"

#include "base/log_category.h"

#include <exception>

namespace orvane::host {
namespace {

constexpr base::LogCategory kMicrophoneLog("microphone");

}  // namespace

HostMicrophone::HostMicrophone(const std::string& inputFile, base::Scheduler& scheduler) {
    if (inputFile.empty()) return;
    try {
        // If this throws, file_ stays null, so hardware() answers with the system's devices and
        // recorder() with null. The handler must return, or the makeRecorder call below would
        // dereference that null pointer.
        file_ = std::make_unique<audio::FileMicrophone>(inputFile);
    } catch (const std::exception& error) {
        kMicrophoneLog.warning() << kAudioInputFileVariable << ": " << error.what() << "; using the system microphone";
        return;
    }
    recorder_ = file_->makeRecorder(scheduler);
}

const audio::AudioHardware& HostMicrophone::hardware() const {
    if (file_) return *file_;
    return system_;
}

}  // namespace orvane::host
