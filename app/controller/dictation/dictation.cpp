// The dictation's parts and its host rows.
#include "app/controller/dictation/dictation.h"

#include "base/qt/detach.h"
#include "platform/channels/macos_shortcuts_channel.h"

namespace orvane::app::controller {

// Builds the dictation's parts and routes the host's shortcut calls to them. The parts are
// constructed in the order the class declares them, because later ones take references to earlier
// ones, and two of the recording's methods are then set on the shared context as callbacks. A
// shortcut press goes to the start; an action on the voice panel is matched by its text and goes
// to the overlay, the context's operations or the stop. Teardown first makes the stream stale in
// the session, then releases what it held, then disposes the recorder, the recording and the
// overlay.
Dictation::Dictation(ControllerContext& context, AccountFlow& account, SignInFlow& signIn, StartupFlow& startup,
                     DictationTransportSync& transport, SetupGuide& setup, TargetInput& target)
    : overlay(context),
      microphones(context, overlay),
      preview(context, target),
      result(context, overlay, account, signIn, target),
      recording(context, overlay, microphones, preview),
      stop(context, overlay, recording, result, preview),
      start(context, {overlay, microphones, recording, stop, result, signIn, startup, transport, setup, target}),
      context_(context) {
    context.dictation.maintainStreamStandby = [this] { recording.maintainStreamStandby(); };
    context.dictation.startAmplitudeUpdates = [this] { recording.startAmplitudeUpdates(); };
}

QCoro::Task<std::optional<channels::Value>> Dictation::handleShortcutChannelCall(channels::MethodCall call) {
    namespace shortcuts = channels::macos_shortcuts;
    if (call.method == shortcuts::ShortcutPressed::kName) {
        const bool targetIsExternal =
            channels::readArguments<shortcuts::ShortcutPressed>(call.arguments).value.targetIsExternal;
        co_await start.handleMacosVoiceShortcutPressed(targetIsExternal);
        co_return channels::Value(true);
    }
    if (call.method == shortcuts::VoiceOverlayAction::kName) {
        std::string action = channels::readArguments<shortcuts::VoiceOverlayAction>(call.arguments).value.action;
        co_return channels::Value(co_await handleVoiceOverlayAction(std::move(action)));
    }
    // An empty optional means the method was not handled here, unlike a false value, which answers
    // a voiceOverlayAction whose action is unknown.
    co_return std::nullopt;
}

QCoro::Task<bool> Dictation::handleVoiceOverlayAction(std::string action) {
    const MountWatch watch = context_.watch();
    if (action == "openMicrophoneSettings") {
        co_await overlay.hide();
        // Hiding the overlay suspends, so the controller may be gone on resuming; the watch is
        // tested before context_ is used again.
        if (watch) co_await context_.operations.openMacosMicrophoneSettings();
    } else if (action == "chooseMicrophone") {
        co_await context_.operations.showMacosMicrophonePicker();
    } else if (action == "openAccessibilitySettings") {
        co_await overlay.hide();
        if (watch) co_await context_.operations.openMacosAccessibilitySettings();
    } else if (action == "finishRecording") {
        co_await stop.finishRecordingFromGesture();
    } else if (action == "cancelRecording") {
        co_await stop.cancelRecordingFromGesture();
    } else {
        co_return false;
    }
    co_return true;
}

void Dictation::dispose() {
    DictationSession& session = context_.state.dictation;
    // Superseding comes first, so a start still waiting for its connection or microphone finds its
    // generation out of date when it resumes.
    session.supersedeStream();
    const auto [tap, audio, stream] = session.releaseStream();
    // Cancelled before the audio ends and the recorder goes, so a late chunk, end or error from
    // the recorder returns at once.
    if (tap) tap->cancelled = true;
    if (stream) base::detach(stream->dispose());
    if (audio) audio->end();
    context_.recorder.dispose();
    recording.dispose();
    overlay.dispose();
}

}  // namespace orvane::app::controller
