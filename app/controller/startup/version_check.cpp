// The version check, its hourly timer, the foreground rule and the update dialog.
#include "app/controller/startup/version_check.h"

#include "app/controller/busy_flag.h"
#include "app/controller/controller_log.h"
#include "app/controller/startup/version_update_prompt.h"
#include "app/services/update/in_app_update_service.h"
#include "base/qt/detach.h"

#include <chrono>
#include <stdexcept>

namespace orvane::app::controller {
namespace {

// Asks the service for a newer version, shows the update dialog when there is one, and on its
// primary button runs the in-app updater or opens the download address, copying the address if it
// cannot be opened. Automatic checks come from a repeating timer and from the return to the
// foreground, and both depend on that timer having been started after consent. The flags
// checkingAppVersion and versionDialogVisible in the shared state keep checks and dialogs from
// overlapping. This interval serves both the timer and the foreground rule.
constexpr std::chrono::seconds kUpdateCheckInterval{3600};

}  // namespace

QCoro::Task<> VersionCheck::checkAppVersion(VersionCheckKind kind) {
    const MountWatch watch = context_.watch();
    const bool manual = kind == VersionCheckKind::manual;
    if (!watch || context_.state.checkingAppVersion || context_.state.versionDialogVisible) co_return;
    if (!context_.state.privacyConsentAccepted) {
        // An automatic check never brings up the consent dialog; only a manual one does.
        if (!manual) co_return;
        co_await startup_.showStartupPrivacyComplianceDialog();
        if (!watch || !context_.state.privacyConsentAccepted) co_return;
    }
    VoiceTypingHomeState& s = context_.state;
    // Tested a second time because another check may have started while the consent dialog was
    // awaited.
    if (s.checkingAppVersion || s.versionDialogVisible) co_return;
    const BusyFlag busy(s.checkingAppVersion, watch);
    s.lastAppVersionCheckAt = context_.now();
    // Carries the error text out of the handler, so logging and the notice come after the owner
    // has been checked. Only a manual check tells the user.
    std::optional<std::string> failure;
    try {
        const RunningVersion running = co_await context_.resolveAppVersion();
        if (!watch.ownerAlive()) co_return;
        const DictationApiClient client = context_.api();
        const VersionCheckResult result = co_await client.checkVersion(running.buildNumber, running.version, "macos");
        if (!watch) co_return;
        if (result.updateAvailable && result.version) {
            // The flag stays set while the dialog is open: no second check starts.
            co_await showVersionUpdateDialog(result);
            co_return;
        }
        if (manual) context_.showAppSnack("当前已是最新版本", false);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!watch.ownerAlive()) co_return;
    if (failure) {
        kControllerLog.debug("version check failed: " + *failure);
        if (manual && watch) context_.showAppSnack("版本检查失败，请稍后再试", true);
    }
}

QCoro::Task<> VersionCheck::showVersionUpdateDialog(VersionCheckResult result) {
    const MountWatch watch = context_.watch();
    VoiceTypingHomeState& s = context_.state;
    if (s.versionDialogVisible || !watch || !result.version) co_return;
    s.versionDialogVisible = true;
    try {
        VersionUpdateDialogRequest request = updateDialogRequest(result, *result.version);
        co_await context_.views.present(std::move(request));
    } catch (const std::exception& error) {
        // The exception stops here, so the visible flag below is still cleared; left set, it would
        // block every later check.
        kControllerLog.debug(std::string("version dialog failed: ") + error.what());
    }
    if (watch.ownerAlive()) s.versionDialogVisible = false;
}

// The buttons answer whether the dialog closes now; the primary starts the
// download without waiting for it, so a forced dialog stays open meanwhile.
VersionUpdateDialogRequest VersionCheck::updateDialogRequest(const VersionCheckResult& result,
                                                             const AppVersionInfo& info) {
    const VersionUpdatePrompt prompt = VersionUpdatePrompt::from(result, info);
    VersionUpdateDialogRequest request = prompt.dialogRequest();
    const bool dismissible = prompt.dismissible;
    // A forced update gets no secondary action, so there is no button that closes it.
    if (dismissible) request.secondary = []() -> QCoro::Task<bool> { co_return true; };
    // The button can be pressed long after this function has returned, so info and the watch are
    // captured by value.
    request.primary = [this, watch = context_.watch(), info, dismissible]() -> QCoro::Task<bool> {
        if (watch) base::detach(openVersionDownload(info));
        co_return dismissible;
    };
    return request;
}

QCoro::Task<> VersionCheck::openVersionDownload(AppVersionInfo info) {
    const MountWatch watch = context_.watch();
    const std::optional<DownloadAddress> address = DownloadAddress::resolve(info.downloadUrl, context_.serviceBaseUrl());
    if (VersionUpdatePrompt::isInAppUpdate(info)) {
        const QString feed = appcastFeedUrl(context_.serviceBaseUrl());
        std::optional<std::string> failure;
        try {
            // A missing updater is turned into an exception to share the fallback of a failed
            // update.
            if (context_.inAppUpdates == nullptr) throw std::runtime_error("no software updater");
            co_await context_.inAppUpdates->startMacosUpdate(feed);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (!failure) co_return;
        kControllerLog.debug("macOS in-app update failed: " + *failure);
        if (!watch.ownerAlive()) co_return;
        // An updater that cannot install (Linux's never can) still leaves the
        // release's own address; the notice is for a release without one.
        if (!address) {
            if (watch) context_.showAppSnack("无法启动应用内更新，请稍后重试", true);
            co_return;
        }
    }
    if (!address) co_return;
    bool opened = false;
    // An address that is not openable leaves opened false and goes straight to copying.
    if (address->openable) opened = co_await startup_.openExternalUrl(address->text.toStdString());
    // A controller disposed meanwhile still copies; only the notice needs it mounted.
    if (opened || !watch.ownerAlive()) co_return;
    if (context_.copyPlainText(address->text.toStdString()) && watch) context_.showAppSnack("下载地址已复制", false);
}

void VersionCheck::startDesktopUpdateChecks() {
    VoiceTypingHomeState& s = context_.state;
    // Does nothing before consent, and a repeated call keeps the running timer.
    if (!s.privacyConsentAccepted || s.desktopUpdateTimer.isActive()) return;
    s.desktopUpdateTimer = context_.scheduler.scheduleRepeating(
        kUpdateCheckInterval, [this] { base::detach(checkAppVersion(VersionCheckKind::automatic)); });
}

// Counted from when the last check began, successful or not.
void VersionCheck::checkDesktopUpdateAfterResume() {
    const VoiceTypingHomeState& s = context_.state;
    if (!s.desktopUpdateTimer.isActive() || !context_.mounted()) return;
    // A check begun 40 minutes ago gives 2400 seconds, below 3600, so nothing starts; at exactly
    // 3600 one does. With no earlier check on record it goes ahead.
    if (s.lastAppVersionCheckAt && context_.now() - *s.lastAppVersionCheckAt < kUpdateCheckInterval) return;
    base::detach(checkAppVersion(VersionCheckKind::automatic));
}

}  // namespace orvane::app::controller
