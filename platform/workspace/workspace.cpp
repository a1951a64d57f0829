// The Linux workspace: an observation that never fires.
#include "platform/workspace/workspace.h"

namespace orvane::workspace {
namespace {

class SilentObservation final : public Observation {};

}  // namespace

std::unique_ptr<Observation> LinuxWorkspace::observeApplicationDeactivation(std::function<void()> /*notice*/) {
    return std::make_unique<SilentObservation>();
}

}  // namespace orvane::workspace
