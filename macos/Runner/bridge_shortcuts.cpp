// The bridge's voice-shortcut registration, monitor upkeep, activation and capture.
#include "macos/Runner/macos_integration_bridge.h"

#include <algorithm>

namespace orvane::host {
namespace {

namespace sc = channels::macos_shortcuts;

// Keeps the registered voice shortcuts, the monitors that watch for them, and at most one pending
// capture. Registering replaces the list, brings the monitors up to date and answers with a
// status; a timer, activation and waking repeat the upkeep. Key events flow from the monitors into
// the matcher, whose hooks call back here, and an activation ends as an event on the shortcut
// channel. A capture that has begun holds its responder until a commit or a cancel answers it.
constexpr std::string_view kCaptureCancelledMessage = "已取消快捷键录入";
constexpr std::string_view kCaptureNeedsAccessibilityMessage = "请先开启辅助功能权限，再录入快捷键";

sc::CaptureAnswer refusedCapture(std::string_view message) {
    return {.accepted = false, .message = std::string(message)};
}

sc::CaptureAnswer capturedShortcutAnswer(const ShortcutPreset& shortcut) {
    channels::ShortcutMap captured = previewMapOf(shortcut);
    // Replaces whatever id the preview map carries, so a captured shortcut is answered as
    // "custom".
    captured.id = "custom";
    return {.accepted = true, .shortcut = std::move(captured)};
}

}  // namespace

sc::ShortcutStatus MacosIntegrationBridge::registerVoiceShortcutsFromList(const sc::ShortcutList& list) {
    std::vector<ShortcutPreset> shortcuts;
    for (const channels::ShortcutMap& map : list.shortcuts)
        if (auto shortcut = shortcutFromMap(map)) shortcuts.push_back(std::move(*shortcut));
    // Maps that do not read as a shortcut are dropped: three maps with one unreadable register
    // two. When none is left the default steps in, so the list is not empty after this.
    if (shortcuts.empty()) shortcuts.push_back(defaultShortcutPreset());
    return registerVoiceShortcuts(std::move(shortcuts));
}

// A map carrying only "preset" has no key code, so it reads as no shortcut
// and registers the default preset.
sc::ShortcutStatus MacosIntegrationBridge::registerVoiceShortcutFromMap(const channels::ShortcutMap& map) {
    if (auto shortcut = shortcutFromMap(map)) return registerVoiceShortcuts({std::move(*shortcut)});
    return registerVoiceShortcut(map.preset ? std::string_view(*map.preset) : "control_option_space");
}

sc::ShortcutStatus MacosIntegrationBridge::registerVoiceShortcuts(std::vector<ShortcutPreset> shortcuts) {
    // The list has to be set first, because the refresh returns at once while it is empty. Without
    // permission the refresh also stops before installing, so the install call after it still
    // tells the monitors about the untrusted state.
    registeredShortcuts_ = std::move(shortcuts);
    refreshShortcutEventMonitors();
    installShortcutEventMonitorsIfNeeded();
    return shortcutStatus(true);
}

// Whatever preset is named, the default one is registered: the host knows no other.
sc::ShortcutStatus MacosIntegrationBridge::registerVoiceShortcut(std::string_view) {
    return registerVoiceShortcuts({defaultShortcutPreset()});
}

// An entry counts as registered by being in the list, and its error code is 0 or absent depending
// on the flag. Both totals are the list's size, so an empty list gives registered = false.
sc::ShortcutStatus MacosIntegrationBridge::shortcutStatus(bool withErrorCodes) {
    std::vector<sc::RegisteredShortcut> shortcuts;
    for (const ShortcutPreset& shortcut : registeredShortcuts_) {
        shortcuts.push_back({.shortcut = shortcutMapOf(shortcut),
                             .registered = true,
                             .errorCode = withErrorCodes ? std::optional<std::int32_t>(0) : std::nullopt});
    }
    // Read once, so that globalMonitorReady and requiresAccessibility in one answer rest on the
    // same value.
    const bool trusted = isAccessibilityTrusted();
    const auto count = static_cast<std::int64_t>(registeredShortcuts_.size());
    return {.registered = count > 0,
            .registeredCount = count,
            .total = count,
            .shortcuts = std::move(shortcuts),
            .nonExclusive = !shortcutMonitors_->hasEventTap(),
            .globalMonitorReady = globalShortcutMonitorReady(trusted),
            .requiresAccessibility = !trusted};
}

bool MacosIntegrationBridge::globalShortcutMonitorReady(bool trusted) const {
    const ShortcutMonitors& monitors = *shortcutMonitors_;
    // Permission alone is not enough: a tap that exists but is disabled, with no global key
    // monitor beside it, gives false.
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
    // A change of permission in either direction drops the tap and the global monitor set up under
    // the old state. After a grant the code below installs again; after a withdrawal the early
    // return leaves them removed.
    if (shortcutLastAccessibilityTrusted_ != trusted) {
        shortcutMonitors_->removeGlobalKeyMonitorAndTap();
        shortcutLastAccessibilityTrusted_ = trusted;
    }
    if (!trusted) return;
    ShortcutMonitors& monitors = *shortcutMonitors_;
    // An invalid tap is removed, and a disabled one gets a single try at being enabled again. If
    // it stays disabled it is removed too, so the install call below does not find a dead tap in
    // place.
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

// The timer and both observations are ended by the destructor before
// anything they touch goes.
void MacosIntegrationBridge::startShortcutMonitorRecovery() {
    // Permission and the tap's state can change without any call to the bridge, so three triggers
    // run the same refresh: a repeating timer, the host becoming active and the machine waking.
    shortcutRecoveryTimer_ =
        platform_.scheduler.scheduleRepeating(kShortcutRecoveryInterval, [this] { refreshShortcutEventMonitors(); });
    shortcutActivationObserver_ =
        platform_.applications.observeHostBecameActive([this] { refreshShortcutEventMonitors(); });
    shortcutWakeObserver_ = platform_.applications.observeMachineWoke([this] { refreshShortcutEventMonitors(); });
}

VoiceShortcutMatcher::Hooks MacosIntegrationBridge::shortcutMatcherHooks() {
    // capturePending is true from a successful begin() until a commit or a cancel takes the
    // responder out.
    return {.capturePending = [this] { return shortcutCaptureResult_.has_value(); },
            .cancelRecordingByEscape = [this] { return voiceStatusOverlay_->cancelRecordingByEscape(); },
            .activate = [this](const ShortcutPreset& shortcut) { handleShortcutActivation(shortcut); },
            .isApplicationActive = [this] { return shortcutMonitors_->isApplicationActive(); },
            .closeKeyWindow = [this] { shortcutMonitors_->closeKeyWindow(); }};
}

// The sources are owned by the bridge and removed by its destructor, so
// their handlers never outlive it.
void MacosIntegrationBridge::connectShortcutSources() {
    VoiceShortcutMatcher& matcher = voiceShortcutMatcher_;
    // Both key handlers hand the matcher's result back to the source that delivered the event; the
    // mouse handler returns nothing.
    shortcutMonitors_->setHandlers(
        {.tapKeyEvent = [&matcher](const events::EventRecord& event) { return matcher.handleVoiceShortcutEvent(event); },
         .keyEvent = [&matcher](const events::EventRecord& event) { return matcher.handleShortcutKeyEvent(event); },
         .mouseEvent = [&matcher](const events::EventRecord& event) { matcher.handleShortcutMouseEvent(event); },
         .forgetHeldKeys = [&matcher] { matcher.forgetHeldKeys(); }});
    // Recording only sends a preview. The capture's own answer waits for commitShortcutCapture, or
    // for Escape, which cancels it.
    shortcutCapture_->setHandlers({.recorded = [this](const ShortcutPreset& shortcut) { publishShortcutCapturePreview(shortcut); },
                                   .escape = [this] { cancelShortcutCapture(); }});
}

// The channel call waits for the next turn of the main loop, so the tap
// callback returns at once.
void MacosIntegrationBridge::handleShortcutActivation(const ShortcutPreset& shortcut) {
    // Read at the moment of the press, since another application may be in front when the deferred
    // event goes out. The inserter's target and targetIsExternal come from this one reading.
    const std::optional<workspace::RunningApplication> frontmost = platform_.applications.frontmostApplication();
    externalTextInserter_->rememberTargetApplication(frontmost);
    sc::ShortcutPress pressed{.shortcutId = shortcut.id,
                              .label = shortcut.label,
                              .targetIsExternal = isTargetExternal(frontmost)};
    // Handles that have fired are cleared out on the next press, so the list does not grow;
    // presses still waiting stay in it.
    std::erase_if(pendingShortcutPresses_, [](const base::TimerHandle& handle) { return !handle.isActive(); });
    pendingShortcutPresses_.push_back(
        platform_.scheduler.scheduleOnce(base::Microseconds(0), [this, pressed = std::move(pressed)] {
            channels::sendEvent<sc::ShortcutPressed>(shortcutChannel_, pressed);
        }));
}

bool MacosIntegrationBridge::isTargetExternal(const std::optional<workspace::RunningApplication>& frontmost) const {
    // An unknown front application, or one without a bundle identifier, counts as not external. If
    // only the host's own identifier is unknown, the target counts as external.
    if (!frontmost || !frontmost->bundleIdentifier) return false;
    const std::optional<std::string> host = platform_.applications.hostBundleIdentifier();
    return !host || *host != *frontmost->bundleIdentifier;
}

void MacosIntegrationBridge::removeShortcutEventMonitors() { shortcutMonitors_->removeAll(); }

// A second capture while one is pending cancels the first.
void MacosIntegrationBridge::captureVoiceShortcut(CaptureResult responder) {
    // Runs before begin(), so the earlier responder gets its cancelled answer and its recording
    // ends before the new one starts.
    cancelShortcutCapture();
    voiceShortcutMatcher_.pressedModifierKeyCodes().clear();
    // A refusal is answered at once and the responder is not stored, so no capture counts as
    // pending afterwards.
    if (!shortcutCapture_->begin()) return responder.success(refusedCapture(kCaptureNeedsAccessibilityMessage));
    shortcutCaptureResult_.emplace(std::move(responder));
}

bool MacosIntegrationBridge::commitShortcutCapture() {
    // Copied before end() is called, and the answer below is built from this copy. With no pending
    // capture or nothing recorded yet, the commit returns false and changes nothing.
    const auto draft = shortcutCapture_->draft();
    if (!shortcutCaptureResult_ || !draft) return false;
    // The keys still held after recording count as held for the voice side.
    voiceShortcutMatcher_.pressedModifierKeyCodes() = shortcutCapture_->heldModifierKeyCodes();
    shortcutCapture_->end();
    // The responder is moved out and the member reset before answering, so code reached from the
    // answer sees no pending capture and cannot answer this one twice.
    CaptureResult responder = std::move(*shortcutCaptureResult_);
    shortcutCaptureResult_.reset();
    // Set before the answer goes out, so keys still down from the recording do not set off a
    // shortcut straight away.
    voiceShortcutMatcher_.blockActivationUntil(platform_.scheduler.clock().steadyNow() + kActivationBlockAfterCapture);
    responder.success(capturedShortcutAnswer(*draft));
    return true;
}

void MacosIntegrationBridge::cancelShortcutCapture() {
    // Ends the recording even when no responder is waiting; only the answer depends on one.
    // Cancelling is reported as a successful call with accepted = false, not as a channel error.
    shortcutCapture_->end();
    if (!shortcutCaptureResult_) return;
    CaptureResult responder = std::move(*shortcutCaptureResult_);
    shortcutCaptureResult_.reset();
    responder.success(refusedCapture(kCaptureCancelledMessage));
}

void MacosIntegrationBridge::publishShortcutCapturePreview(const ShortcutPreset& shortcut) {
    channels::sendEvent<sc::ShortcutCaptureChanged>(shortcutChannel_, previewMapOf(shortcut));
}

}  // namespace orvane::host
