// The shortcut channel's remaining rows, the status menu and the launch-intent channel.
#include "app/controller/host/host_events.h"

#include "base/qt/detach.h"
#include "base/unicode_text.h"
#include "platform/channels/launch_intent_channel.h"
#include "platform/channels/macos_shortcuts_channel.h"

namespace orvane::app::controller {

// Takes the calls the host makes into the library and passes each to the part that handles it.
// Shortcut calls are matched by method name: capture previews and status menu items are served
// here, the rest goes to the dictation. A menu item passes the mount check and then the consent
// check before runStatusItemAction acts on it. Launch-intent calls are answered at once, with
// their work queued or detached.
QCoro::Task<std::optional<channels::Value>> HostEvents::handleMacosShortcutMethodCall(channels::MethodCall call) {
    namespace shortcuts = channels::macos_shortcuts;
    if (call.method == shortcuts::ShortcutCaptureChanged::kName) {
        parts_.shortcuts.previewCapture(call.arguments);
        co_return channels::Value(true);
    }
    if (call.method == shortcuts::StatusItemAction::kName) {
        co_await handleMacosStatusItemAction(std::move(call.arguments));
        co_return channels::Value(true);
    }
    co_return co_await parts_.dictation.handleShortcutChannelCall(std::move(call));
}

std::optional<channels::Value> HostEvents::handleLaunchIntentMethodCall(const channels::MethodCall& call) {
    if (call.method != channels::launch_intent::LaunchAction::kName) return std::nullopt;
    const std::string text(base::trimWhitespace(textOf(call.arguments)));
    // The drain task is detached, so the host gets its true before the task has necessarily
    // finished. Other texts are queued unchecked.
    if (text == LaunchActions::kDrainRequest)
        base::detach(parts_.launchActions.consumeLaunchIntentAction());
    else
        parts_.launchActions.queueLaunchIntentAction(text);
    return channels::Value(true);
}

QCoro::Task<> HostEvents::handleMacosStatusItemAction(channels::Value arguments) {
    if (!context_.mounted()) co_return;
    // A plain text is taken for the action too.
    const auto read = channels::readArguments<channels::macos_shortcuts::StatusItemAction>(arguments);
    // If the arguments could not be read as the action's struct at all, the raw value's text is
    // used instead.
    std::string action(base::trimWhitespace(read.refusedWhole() ? textOf(arguments) : read.value.action));
    if (action.empty()) co_return;
    // Taken before the dialog, since the controller can be unmounted while the user decides.
    const MountWatch watch = context_.watch();
    if (!context_.state.privacyConsentAccepted) {
        co_await parts_.startup.showStartupPrivacyComplianceDialog();
        // The watch is tested first so that the state is not read after an unmount. Consent is
        // read again because the dialog can end without it.
        if (!watch || !context_.state.privacyConsentAccepted) co_return;
    }
    co_await runStatusItemAction(std::move(action));
}

// An action that matches no branch does nothing, and the host is still answered true.
QCoro::Task<> HostEvents::runStatusItemAction(std::string action) {
    ControllerOperations& operations = context_.operations;
    if (action == "openHome") {
        parts_.assembly.selectTab(ui::AppTab::home);
    } else if (action == "openHistory") {
        parts_.assembly.selectTab(ui::AppTab::records);
    } else if (action == "openSettings") {
        // Unlike the launch action "settings": no permission read, no refresh timer.
        context_.update([](VoiceTypingHomeState& s) {
            s.tab = ui::AppTab::mine;
            s.setup.macosGuideOpened();
        });
    } else if (action == "openMicrophoneSettings") {
        co_await operations.openMacosMicrophoneSettings();
    } else if (action == "openAccessibilitySettings") {
        co_await operations.openMacosAccessibilitySettings();
    } else if (action == "chooseMicrophone") {
        co_await operations.showMacosMicrophonePicker();
    } else if (action == "finishRecording") {
        co_await parts_.dictation.stop.finishRecordingFromGesture();
    } else if (action == "cancelRecording") {
        co_await parts_.dictation.stop.cancelRecordingFromGesture();
    } else if (action == "checkUpdates") {
        co_await operations.checkAppVersionManually();
    }
}

}  // namespace orvane::app::controller
