// The two permissions voice typing needs, re-read after the user has been
// sent to their settings pane.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/setup/setup_guide.h"

#include <QCoro/QCoroTask>

namespace orvane::app::controller {

// Thread use: the main thread.
class MacosPermissions {
public:
    MacosPermissions(ControllerContext& context, SetupGuide& setup) : context_(context), setup_(setup) {}

    QCoro::Task<> refreshMacosAccessibilityPermission();
    QCoro::Task<> refreshMacosMicrophonePermission();
    // Open the pane, then read the permission again a little later, opened or
    // not: the user may have changed it meanwhile by another way.
    QCoro::Task<> openMacosAccessibilitySettings();
    QCoro::Task<> openMacosMicrophoneSettings();

    static constexpr base::Microseconds kRecheckDelay = std::chrono::milliseconds(600);

private:
    enum class Permission { accessibility, microphone };
    QCoro::Task<> openSettingsPane(Permission permission);
    QCoro::Task<> refreshPermission(Permission permission);

    ControllerContext& context_;
    SetupGuide& setup_;
};

}  // namespace orvane::app::controller
