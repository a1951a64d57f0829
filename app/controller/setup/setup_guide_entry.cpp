// The setup guide shown on request and completed.
#include "app/controller/setup/setup_guide_entry.h"

#include "base/qt/detach.h"

namespace orvane::app::controller {

// Opens the setup guide with values just read from the host, and closes it again once
// accessibility is granted and the shortcuts are registered. Both methods await their reads
// through the shared SetupGuide, then write the results to the setup state in one update. The
// mount watch is tested after each await, and a lapsed one ends the method before it touches the
// context again.
QCoro::Task<> SetupGuideEntry::showMacosVoiceSetupGuide() {
    const MountWatch watch = context_.watch();
    const bool accessibility = co_await setup_.checkMacosAccessibilityPermission();
    if (!watch) co_return;
    base::detach(context_.operations.ensureMacosInputMethodReady());
    const MacosInputMethodSetupState setupState = co_await setup_.getMacosInputMethodSetupState();
    if (!watch) co_return;
    context_.update([&](VoiceTypingHomeState& s) {
        s.setup.macosGuideOpened();
        s.setup.accessibilityRead(accessibility);
        s.setup.inputMethodRead(setupState);
    });
    setup_.startMacosSetupRefreshTimer();
    // Detached, so the guide shows without waiting for the host's answer; the list goes by value,
    // so later state changes do not alter it.
    base::detach(setup_.registerMacosVoiceShortcuts(context_.state.setup.macosVoiceShortcuts(), Notify::silently));
}

QCoro::Task<> SetupGuideEntry::completeMacosVoiceSetupGuide() {
    const MountWatch watch = context_.watch();
    base::detach(context_.operations.ensureMacosInputMethodReady());
    const MacosInputMethodSetupState setupState = co_await setup_.getMacosInputMethodSetupState();
    if (!watch) co_return;
    const bool accessibility = co_await setup_.checkMacosAccessibilityPermission();
    if (!watch) co_return;
    context_.update([&](VoiceTypingHomeState& s) {
        s.setup.inputMethodRead(setupState);
        s.setup.accessibilityRead(accessibility);
    });
    // This return leaves the guide open and its refresh timer running.
    if (!accessibility) {
        context_.showAppError("请先开启辅助功能权限，开启后才能自动上屏", true);
        co_return;
    }
    if (!context_.state.setup.macosVoiceShortcutsRegistered()) {
        const bool registered =
            co_await setup_.registerMacosVoiceShortcuts(context_.state.setup.macosVoiceShortcuts(), Notify::silently);
        if (!watch) co_return;
        if (!registered) {
            context_.showAppError("请先设置可用的快捷键", true);
            co_return;
        }
    }
    // Completion is stored before the state closes the guide, so if the watch lapses in between
    // the guide's flag stays set.
    co_await context_.store.saveMacosVoiceSetupGuideCompleted();
    if (!watch) co_return;
    co_await setup_.markMacosVoiceSetupGuideShownForCurrentVersion();
    if (!watch) co_return;
    context_.update([](VoiceTypingHomeState& s) { s.setup.macosGuideClosed(); });
    setup_.stopMacosSetupRefreshTimer();
    context_.showAppSnack("Mac 快捷键和自动上屏已就绪", false);
}

}  // namespace orvane::app::controller
