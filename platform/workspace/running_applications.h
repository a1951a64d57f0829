// The applications running beside the host: which one is in front, finding
// one by its process, bringing one forward, and the notices the host
// watches (it became active, the machine woke).
#pragma once

#include "platform/workspace/application_windows.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvane::workspace {

struct RunningApplication {
    std::int32_t processIdentifier = 0;
    std::optional<std::string> bundleIdentifier;
    bool terminated = false;

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

// Threads: main thread only; notices arrive on the main thread.
class RunningApplications {
public:
    virtual ~RunningApplications() = default;

    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    // The application with this process; none when there is none.
    virtual std::optional<RunningApplication> runningApplication(std::int32_t processIdentifier) = 0;
    // Brings it in front of every other application; false when it cannot.
    virtual bool activateIgnoringOtherApps(std::int32_t processIdentifier) = 0;
    // The host's own bundle identifier; none when its bundle does not say.
    virtual std::optional<std::string> hostBundleIdentifier() const = 0;

    // Each notice is called while its observation lives.
    virtual std::unique_ptr<Observation> observeHostBecameActive(std::function<void()> notice) = 0;
    virtual std::unique_ptr<Observation> observeMachineWoke(std::function<void()> notice) = 0;
};

}  // namespace orvane::workspace
