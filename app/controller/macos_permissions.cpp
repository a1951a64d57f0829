// Permission reads and the settings panes.
#include "app/controller/macos_permissions.h"

#include "base/qt/sleep.h"

namespace orvane::app::controller {
namespace {

// Reads the two macOS permissions into the controller state and opens their settings panes. The
// public methods only pick a Permission and hand it to one of two shared coroutines.
// refreshPermission asks the setup guide and stores the answer, while openSettingsPane asks the
// host for the pane, waits a moment and ends in refreshPermission. Both take a watch before their
// first wait and check it before they touch the context again.
struct PaneSpec {
    const char* method;
    const char* what;
    const char* failureNotice;
};

}  // namespace

QCoro::Task<> MacosPermissions::refreshMacosAccessibilityPermission() {
    return refreshPermission(Permission::accessibility);
}

QCoro::Task<> MacosPermissions::refreshMacosMicrophonePermission() { return refreshPermission(Permission::microphone); }

QCoro::Task<> MacosPermissions::openMacosAccessibilitySettings() { return openSettingsPane(Permission::accessibility); }

QCoro::Task<> MacosPermissions::openMacosMicrophoneSettings() { return openSettingsPane(Permission::microphone); }

QCoro::Task<> MacosPermissions::refreshPermission(Permission permission) {
    const MountWatch watch = context_.watch();
    // Asks for the one permission only; the stored value of the other stays as it was.
    const bool granted = permission == Permission::accessibility ? co_await setup_.checkMacosAccessibilityPermission()
                                                                 : co_await setup_.checkMacosMicrophonePermission();
    if (!watch) co_return;
    context_.update([&](VoiceTypingHomeState& s) {
        (permission == Permission::accessibility ? s.macosAccessibilityGranted : s.macosMicrophoneGranted) = granted;
    });
}

QCoro::Task<> MacosPermissions::openSettingsPane(Permission permission) {
    const PaneSpec pane = permission == Permission::accessibility
                              ? PaneSpec{"openAccessibilitySettings", "open macos accessibility settings",
                                         "无法打开辅助功能设置"}
                              : PaneSpec{"openMicrophoneSettings", "open macos microphone settings",
                                         "无法打开麦克风设置"};
    const MountWatch watch = context_.watch();
    const bool opened = co_await context_.host.callForTrue(HostChannel::macosShortcuts, pane.method, {}, pane.what);
    if (!watch) co_return;
    // A pane that did not open is reported but does not end the method: the delay and the new read
    // follow either way.
    if (!opened) context_.showAppError(pane.failureNotice, true);
    co_await base::sleepFor(context_.scheduler, kRecheckDelay);
    // The owner may have gone during the delay, and refreshPermission starts by using context_.
    if (!watch) co_return;
    co_await refreshPermission(permission);
}

}  // namespace orvane::app::controller
