// What the macOS setup guide page lays out and the callbacks it calls: the
// page keeps no state of its own.
#pragma once

#include "app/macos_voice_shortcut_config.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::app::controller {

struct MacosSetupGuideView {
    std::vector<MacosVoiceShortcutConfig> shortcuts;  // an empty list shows the preset alone
    bool shortcutsRegistered = false;
    // True shows the ready step (the shortcuts and completion), false the
    // permission step.
    bool accessibilityGranted = false;
    // The shortcut being captured ("__new_macos_shortcut__" for a new one);
    // set while the capture dialog covers the page.
    std::optional<std::string> capturingShortcutId;
    std::string captureLabel;
    bool captureAwaitsConfirmation = false;

    std::function<void()> openAccessibilitySettings;
    std::function<void()> addShortcut;
    std::function<void(const std::string& id)> editShortcut;
    std::function<void(const std::string& id)> deleteShortcut;
    std::function<void()> confirmCapture;
    std::function<void()> cancelCapture;
    std::function<void()> complete;
    std::function<void()> dismiss;
};

}  // namespace orvane::app::controller
