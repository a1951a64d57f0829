// The version check: hourly and on demand after consent, one at a time, and
// the update dialog that starts the in-app updater or opens the download.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/startup/startup_flow.h"
#include "app/version_check_result.h"

#include <QCoro/QCoroTask>

namespace orvane::app::controller {

enum class VersionCheckKind { automatic, manual };

// Thread use: the main thread.
class VersionCheck {
public:
    VersionCheck(ControllerContext& context, StartupFlow& startup) : context_(context), startup_(startup) {}

    // A manual check asks for consent first and reports every outcome; an
    // automatic one stays silent unless it finds an update.
    QCoro::Task<> checkAppVersion(VersionCheckKind kind);
    // Completes when the dialog closes.
    QCoro::Task<> showVersionUpdateDialog(VersionCheckResult result);
    QCoro::Task<> openVersionDownload(AppVersionInfo info);
    void startDesktopUpdateChecks();
    void checkDesktopUpdateAfterResume();

private:
    VersionUpdateDialogRequest updateDialogRequest(const VersionCheckResult& result, const AppVersionInfo& info);

    ControllerContext& context_;
    StartupFlow& startup_;
};

}  // namespace orvane::app::controller
