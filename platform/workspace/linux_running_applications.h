// The running applications as far as a Linux desktop lets one program know
// them: only the host itself.
#pragma once

#include "platform/workspace/running_applications.h"

namespace orvane::workspace {

// Nothing portable tells which other application has the focus, and nothing
// can paste into one: the frontmost application is the host while it is
// active, else none, so no insertion into another application is ever
// attempted. "Became active" follows Qt's application state; "woke" is
// logind's PrepareForSleep(false) on the system bus, when there is one.
// Needs a QGuiApplication.
class LinuxRunningApplications final : public RunningApplications {
public:
    explicit LinuxRunningApplications(std::optional<std::string> hostBundleIdentifier)
        : hostBundleIdentifier_(std::move(hostBundleIdentifier)) {}

    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<RunningApplication> runningApplication(std::int32_t processIdentifier) override;
    bool activateIgnoringOtherApps(std::int32_t processIdentifier) override;
    std::optional<std::string> hostBundleIdentifier() const override { return hostBundleIdentifier_; }
    std::unique_ptr<Observation> observeHostBecameActive(std::function<void()> notice) override;
    std::unique_ptr<Observation> observeMachineWoke(std::function<void()> notice) override;

private:
    RunningApplication host() const;

    std::optional<std::string> hostBundleIdentifier_;
};

}  // namespace orvane::workspace
