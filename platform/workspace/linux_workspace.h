// The workspace on a Linux desktop.
#pragma once

#include "platform/workspace/workspace.h"

#include <functional>

namespace orvane::workspace {

// Opens URLs with QDesktopServices. The system-settings scheme of the other
// platform names pages that do not exist here, so such URLs answer false and
// the library shows its own guidance. Activation raises the window the host
// names as its front one (there is no application-wide activation on X11).
// Needs a QGuiApplication.
class LinuxWorkspace final : public Workspace {
public:
    using Activator = std::function<void()>;

    explicit LinuxWorkspace(Activator activate = {}) : activate_(std::move(activate)) {}

    bool openUrl(const std::string& url) override;
    void activateIgnoringOtherApps() override;

private:
    Activator activate_;
};

// True for URLs of the other platform's settings application.
bool isSystemSettingsUrl(const std::string& url);

}  // namespace orvane::workspace
