// The bridge's voice-shortcut registration, monitor upkeep and capture.
#include "macos/Runner/macos_integration_bridge.h"

namespace orvane::host {
namespace {

using channels::ValueList;
using channels::ValueMap;

constexpr std::string_view kCaptureCancelledMessage = "已取消快捷键录入";
constexpr std::string_view kCaptureNeedsAccessibilityMessage = "请先开启辅助功能权限，再录入快捷键";

ValueMap capturedShortcutAnswer(const ShortcutPreset& shortcut) {
    return {{"accepted", true},
            {"id", "custom"},
            {"label", shortcut.label},
            {"triggerType", shortcut.triggerType},
            {"keyCode", static_cast<std::int64_t>(shortcut.keyCode)},
            {"mouseButton", shortcut.mouseButton},
            {"modifiers", static_cast<std::int64_t>(shortcut.modifiers)}};
}

}  // namespace

ValueMap MacosIntegrationBridge::registerVoiceShortcutsFromList(const ValueMap& arguments) {
    std::vector<ShortcutPreset> shortcuts;
    if (const ValueList* entries = arguments.get("shortcuts").asList()) {
        for (const channels::Value& entry : *entries) {
            const ValueMap* map = entry.asMap();
            if (map == nullptr) continue;
            if (auto shortcut = shortcutFromMap(*map)) shortcuts.push_back(std::move(*shortcut));
        }
    }
    if (shortcuts.empty()) shortcuts.push_back(defaultShortcutPreset());
    return registerVoiceShortcuts(std::move(shortcuts));
}

// A map carrying only "preset" has no key code, so it reads as no shortcut
// and registers the default preset.
ValueMap MacosIntegrationBridge::registerVoiceShortcutFromMap(const ValueMap& arguments) {
    if (auto shortcut = shortcutFromMap(arguments)) return registerVoiceShortcuts({std::move(*shortcut)});
    const std::string* preset = arguments.get("preset").asString();
    return registerVoiceShortcut(preset != nullptr ? std::string_view(*preset) : "control_option_space");
}

ValueMap MacosIntegrationBridge::registerVoiceShortcuts(std::vector<ShortcutPreset> shortcuts) {
    registeredShortcuts_ = std::move(shortcuts);
    refreshShortcutEventMonitors();
    installShortcutEventMonitorsIfNeeded();
    return shortcutStatus(true);
}

// Whatever preset is named, the default one is registered: the host knows no other.
ValueMap MacosIntegrationBridge::registerVoiceShortcut(std::string_view) {
    return registerVoiceShortcuts({defaultShortcutPreset()});
}

ValueMap MacosIntegrationBridge::shortcutStatus(bool withErrorCodes) {
    ValueList shortcuts;
    for (const ShortcutPreset& shortcut : registeredShortcuts_) {
        ValueMap map = shortcutToMap(shortcut);
        if (withErrorCodes) map.set("errorCode", 0);
        shortcuts.emplace_back(std::move(map));
    }
    const bool trusted = isAccessibilityTrusted();
    const auto count = static_cast<std::int64_t>(registeredShortcuts_.size());
    return {{"registered", count > 0},
            {"registeredCount", count},
            {"total", count},
            {"shortcuts", std::move(shortcuts)},
            {"nonExclusive", !shortcutMonitors_->hasEventTap()},
            {"globalMonitorReady", globalShortcutMonitorReady(trusted)},
            {"requiresAccessibility", !trusted}};
}

bool MacosIntegrationBridge::globalShortcutMonitorReady(bool trusted) const {
    const ShortcutMonitors& monitors = *shortcutMonitors_;
    return trusted && ((monitors.hasEventTap() && monitors.isEventTapEnabled()) || monitors.hasGlobalKeyMonitor());
}

// The host never lets the system prompt; the library opens the settings itself.
bool MacosIntegrationBridge::isAccessibilityTrusted() {
    return platform_.accessibility.isProcessTrusted(accessibility::TrustPrompt::never);
}

void MacosIntegrationBridge::installShortcutEventMonitorsIfNeeded() {
    shortcutMonitors_->installIfNeeded(isAccessibilityTrusted());
}

void MacosIntegrationBridge::refreshShortcutEventMonitors() {
    if (registeredShortcuts_.empty()) return;
    const bool trusted = isAccessibilityTrusted();
    if (shortcutLastAccessibilityTrusted_ != trusted) {
        shortcutMonitors_->removeGlobalKeyMonitorAndTap();
        shortcutLastAccessibilityTrusted_ = trusted;
    }
    if (!trusted) return;
    ShortcutMonitors& monitors = *shortcutMonitors_;
    if (monitors.hasEventTap()) {
        if (!monitors.isEventTapValid()) {
            monitors.removeEventTap();
        } else if (!monitors.isEventTapEnabled()) {
            monitors.reenableEventTap();
            if (!monitors.isEventTapEnabled()) monitors.removeEventTap();
        }
    }
    installShortcutEventMonitorsIfNeeded();
}

void MacosIntegrationBridge::startShortcutMonitorRecovery() {
    // Cancelled by the destructor before anything it touches goes.
    shortcutRecoveryTimer_ =
        platform_.scheduler.scheduleRepeating(kShortcutRecoveryInterval, [this] { refreshShortcutEventMonitors(); });
}

void MacosIntegrationBridge::removeShortcutEventMonitors() { shortcutMonitors_->removeAll(); }

// A second capture while one is pending cancels the first.
void MacosIntegrationBridge::captureVoiceShortcut(channels::MethodResponder responder) {
    cancelShortcutCapture();
    if (!shortcutCapture_->begin()) {
        return responder.success(ValueMap{{"accepted", false}, {"message", kCaptureNeedsAccessibilityMessage}});
    }
    shortcutCaptureResult_.emplace(std::move(responder));
}

bool MacosIntegrationBridge::commitShortcutCapture() {
    const auto draft = shortcutCapture_->draft();
    if (!shortcutCaptureResult_ || !draft) return false;
    shortcutCapture_->end();
    channels::MethodResponder responder = std::move(*shortcutCaptureResult_);
    shortcutCaptureResult_.reset();
    shortcutActivationBlockedUntil_ = platform_.scheduler.clock().steadyNow() + kActivationBlockAfterCapture;
    responder.success(capturedShortcutAnswer(*draft));
    return true;
}

void MacosIntegrationBridge::cancelShortcutCapture() {
    shortcutCapture_->end();
    if (!shortcutCaptureResult_) return;
    channels::MethodResponder responder = std::move(*shortcutCaptureResult_);
    shortcutCaptureResult_.reset();
    responder.success(ValueMap{{"accepted", false}, {"message", kCaptureCancelledMessage}});
}

}  // namespace orvane::host
