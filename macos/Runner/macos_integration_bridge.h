// The one object through which the application library and the native host
// talk: it owns the native components, opens the four channels and routes
// every call to whoever serves it.
#pragma once

#include "base/lifetime_guard.h"
#include "base/scheduler.h"
#include "macos/Runner/host_platform.h"
#include "macos/Runner/input_method_options.h"
#include "macos/Runner/shortcut_preset.h"
#include "macos/Runner/shortcuts/voice_shortcut_matcher.h"
#include "platform/channels/binary_messenger.h"
#include "platform/channels/input_method_channel.h"
#include "platform/channels/macos_shortcuts_channel.h"
#include "platform/channels/method_channel.h"
#include "platform/channels/method_dispatcher.h"
#include "platform/channels/typed_method.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace orvane::host {

// Threads: main thread only. Answers from other threads (the microphone
// permission) hop to the main thread through the platform's poster first.
class MacosIntegrationBridge {
public:
    using ShortcutPreset = host::ShortcutPreset;

    static constexpr base::Microseconds kShortcutRecoveryInterval = std::chrono::seconds(2);
    static constexpr base::Microseconds kActivationBlockAfterCapture = std::chrono::milliseconds(1500);

    MacosIntegrationBridge(channels::BinaryMessenger& messenger, HostPlatform platform, HostComponents components);
    ~MacosIntegrationBridge();
    MacosIntegrationBridge(const MacosIntegrationBridge&) = delete;
    MacosIntegrationBridge& operator=(const MacosIntegrationBridge&) = delete;

    // Tells the library to drain its launch actions.
    void sendLaunchDrain();

    const std::vector<ShortcutPreset>& registeredShortcuts() const { return registeredShortcuts_; }

private:
    using MicrophoneAnswer = channels::ResultResponder<channels::macos_shortcuts::RequestMicrophonePermission>;
    using CaptureResult = channels::ResultResponder<channels::macos_shortcuts::CaptureVoiceShortcut>;

    // The channels' dispatch, by the methods of the channel headers.
    channels::MethodDispatcher inputMethodDispatcher();
    channels::MethodDispatcher shortcutDispatcher();
    channels::MethodDispatcher cloudClipboardDispatcher();
    void connectComponents();
    void startComponents();

    // The services answered here.
    channels::input_method::ClipboardWriteResult writeClipboardContent(
        const channels::input_method::ClipboardContent& content);
    bool checkAccessibilityPermission();
    bool checkMicrophonePermission() const;
    void requestMicrophonePermission(MicrophoneAnswer responder);
    void answerMicrophoneRequest(std::uint64_t request, bool granted);
    void translateTextLocally(const channels::ValueMap& arguments, channels::MethodResponder responder);
    bool updateVoiceStatusOverlay(const channels::Value& arguments);
    bool copyItem(std::int64_t id);

    // Voice shortcuts (bridge_shortcuts.cpp).
    channels::macos_shortcuts::ShortcutStatus registerVoiceShortcutsFromList(
        const channels::macos_shortcuts::ShortcutList& list);
    channels::macos_shortcuts::ShortcutStatus registerVoiceShortcutFromMap(const channels::ShortcutMap& map);
    channels::macos_shortcuts::ShortcutStatus registerVoiceShortcuts(std::vector<ShortcutPreset> shortcuts);
    channels::macos_shortcuts::ShortcutStatus registerVoiceShortcut(std::string_view presetId);
    channels::macos_shortcuts::ShortcutStatus shortcutStatus(bool withErrorCodes);
    bool globalShortcutMonitorReady(bool trusted) const;
    bool isAccessibilityTrusted();
    void installShortcutEventMonitorsIfNeeded();
    void refreshShortcutEventMonitors();
    void startShortcutMonitorRecovery();
    void removeShortcutEventMonitors();
    void connectShortcutSources();
    VoiceShortcutMatcher::Hooks shortcutMatcherHooks();
    void handleShortcutActivation(const ShortcutPreset& shortcut);
    bool isTargetExternal(const std::optional<workspace::RunningApplication>& frontmost) const;
    void captureVoiceShortcut(CaptureResult responder);
    bool commitShortcutCapture();
    void cancelShortcutCapture();
    void publishShortcutCapturePreview(const ShortcutPreset& shortcut);

    HostPlatform platform_;
    InputMethodOptions inputMethodOptions_;

    channels::MethodChannel inputMethodChannel_;
    channels::MethodChannel shortcutChannel_;
    channels::MethodChannel launchIntentChannel_;
    channels::MethodChannel cloudClipboardChannel_;
    std::unique_ptr<VoiceStatusOverlay> voiceStatusOverlay_;
    std::unique_ptr<ExternalTextInserter> externalTextInserter_;
    std::unique_ptr<InputMethodInstaller> inputMethodInstaller_;
    std::unique_ptr<StatusMenuController> statusMenuController_;
    std::unique_ptr<CloudClipboardCoordinator> cloudClipboardCoordinator_;
    std::unique_ptr<LocalTranslator> localTranslator_;
    std::unique_ptr<SystemPhraseStore> systemPhraseStore_;
    std::unique_ptr<ShortcutMonitors> shortcutMonitors_;
    std::unique_ptr<ShortcutCapture> shortcutCapture_;

    std::vector<ShortcutPreset> registeredShortcuts_;
    base::TimerHandle shortcutRecoveryTimer_;
    std::unique_ptr<workspace::Observation> shortcutActivationObserver_;
    std::unique_ptr<workspace::Observation> shortcutWakeObserver_;
    std::optional<bool> shortcutLastAccessibilityTrusted_;
    // The key filter, the held modifiers and the block after a capture.
    VoiceShortcutMatcher voiceShortcutMatcher_;
    std::optional<CaptureResult> shortcutCaptureResult_;
    // "shortcutPressed" goes out on the next turn of the main loop, never
    // from inside the tap; these are the queued sends.
    std::vector<base::TimerHandle> pendingShortcutPresses_;

    // Microphone requests waiting for the system's answer, by number.
    std::map<std::uint64_t, MicrophoneAnswer> pendingMicrophoneAnswers_;
    std::uint64_t nextMicrophoneRequest_ = 0;

    base::LifetimeGuard lifetime_;  // last: watches die before the other members
};

}  // namespace orvane::host
