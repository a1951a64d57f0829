// Permission reads and the settings panes.
#include "app/controller/setup/macos_permissions.h"

#include "base/qt/sleep.h"
#include "platform/channels/macos_shortcuts_channel.h"

namespace orvane::app::controller {
namespace {

// Reads the accessibility and microphone permissions through the setup guide and opens their
// settings panes through the host. The four public methods only choose a Permission;
// refreshPermission and openSettingsPane do the work. Opening keeps a fixed order: ask for the
// pane, report a failure, wait, and read the permission again. After a wait, the watch is checked
// before context_ is used again.
struct PaneSpec {
    const char* what;
    const char* failureNotice;
};

// Not a coroutine: the pane's method is chosen before anything waits.
QCoro::Task<bool> openPane(HostCalls& host, bool accessibility, std::string what) {
    // The two host calls differ in a template argument, which PaneSpec cannot hold as a field, so
    // a branch picks the call.
    if (accessibility)
        return host.callForTrue<channels::macos_shortcuts::OpenAccessibilitySettings>(std::move(what));
    return host.callForTrue<channels::macos_shortcuts::OpenMicrophoneSettings>(std::move(what));
}

}  // namespace

QCoro::Task<> MacosPermissions::refreshMacosAccessibilityPermission() {
    return refreshPermission(Permission::accessibility);
}

QCoro::Task<> MacosPermissions::refreshMacosMicrophonePermission() { return refreshPermission(Permission::microphone); }

QCoro::Task<> MacosPermissions::openMacosAccessibilitySettings() { return openSettingsPane(Permission::accessibility); }

QCoro::Task<> MacosPermissions::openMacosMicrophoneSettings() { return openSettingsPane(Permission::microphone); }

QCoro::Task<> MacosPermissions::refreshPermission(Permission permission) {
    const MountWatch watch = context_.watch();
    // Only the chosen permission is asked for, and the update below leaves the other one's stored
    // value alone.
    const bool granted = permission == Permission::accessibility ? co_await setup_.checkMacosAccessibilityPermission()
                                                                 : co_await setup_.checkMacosMicrophonePermission();
    if (!watch) co_return;
    context_.update([&](VoiceTypingHomeState& s) {
        if (permission == Permission::accessibility)
            s.setup.accessibilityRead(granted);
        else
            s.setup.microphoneRead(granted);
    });
}

QCoro::Task<> MacosPermissions::openSettingsPane(Permission permission) {
    const PaneSpec pane = permission == Permission::accessibility
                              ? PaneSpec{"open macos accessibility settings", "无法打开辅助功能设置"}
                              : PaneSpec{"open macos microphone settings", "无法打开麦克风设置"};
    const MountWatch watch = context_.watch();
    const bool opened = co_await openPane(context_.host, permission == Permission::accessibility, pane.what);
    if (!watch) co_return;
    if (!opened) context_.showAppError(pane.failureNotice, true);
    // The 600 ms count from the end of the host call, not from the user leaving the pane, so this
    // read does not see a permission granted later.
    co_await base::sleepFor(context_.scheduler, kRecheckDelay);
    // Checked again because the owner may have gone during the delay, and refreshPermission begins
    // with context_.
    if (!watch) co_return;
    co_await refreshPermission(permission);
}

}  // namespace orvane::app::controller
