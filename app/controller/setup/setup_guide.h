// The setup folder owns what makes voice typing usable on this machine: the
// setup guide, the permissions, the voice shortcuts and their capture, and the
// input method's installation and options.
//
// The host reads of start-up and the return to the foreground, the setup
// guide's rule, refresh and dismissal, and the voice shortcuts' registration
// and saving.
#pragma once

#include "app/controller/controller_context.h"

#include <QCoro/QCoroTask>

#include <string>
#include <vector>

namespace orvane::app::controller {

enum class Notify { silently, withNotice };

class SetupGuide {
public:
    explicit SetupGuide(ControllerContext& context) : context_(context) {}

    // Host reads; each falls back to its default when the host fails.
    QCoro::Task<MacosInputMethodSetupState> getMacosInputMethodSetupState();
    QCoro::Task<std::string> getMacosPinyinInputScheme();
    QCoro::Task<> refreshMacosPinyinInputScheme();
    QCoro::Task<MacosInputPreferences> getMacosInputPreferences();
    QCoro::Task<> refreshMacosInputPreferences();
    QCoro::Task<bool> checkMacosAccessibilityPermission();
    QCoro::Task<bool> checkMacosMicrophonePermission();
    QCoro::Task<> refreshMacosRuntimePermissions();

    // The guide: never completed, or accessibility missing.
    QCoro::Task<bool> shouldShowMacosVoiceSetupGuideOnLaunch();
    // While the guide is needed, its values are read again every second.
    void startMacosSetupRefreshTimer();
    void stopMacosSetupRefreshTimer();
    const base::TimerHandle& macosSetupRefreshTimer() const { return macosSetupRefreshTimer_; }
    QCoro::Task<> refreshMacosSetupState();
    void dismissMacosVoiceSetupGuide();
    QCoro::Task<> markMacosVoiceSetupGuideShownForCurrentVersion();

    QCoro::Task<bool> registerMacosVoiceShortcuts(std::vector<MacosVoiceShortcutConfig> list, Notify notify);
    QCoro::Task<> saveMacosVoiceShortcutConfigs(std::vector<MacosVoiceShortcutConfig> list);

private:
    ControllerContext& context_;
    base::TimerHandle macosSetupRefreshTimer_;
    bool refreshingMacosSetupState_ = false;  // one refresh at a time
};

}  // namespace orvane::app::controller
