// The Linux workspace: an observation that never fires.
#include "platform/workspace/application_windows.h"

namespace orvane::workspace {
namespace {

class SilentObservation final : public Observation {};

}  // namespace

std::unique_ptr<Observation> LinuxApplicationWindows::observeApplicationDeactivation(std::function<void()> /*notice*/) {
    return std::make_unique<SilentObservation>();
}

}  // namespace orvane::workspace
