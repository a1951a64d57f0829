// The shortcut toggle, the start from a gesture and the gates.
#include "app/controller/dictation/dictation_start.h"

#include "app/controller/controller_errors.h"
#include "app/controller/controller_log.h"
#include "app/controller/dictation/recording_file.h"
#include "app/controller/dictation/voice_error_message.h"
#include "app/controller/keyboard/pad_reset.h"
#include "app/role_tool_spec.h"
#include "base/qt/detach.h"
#include "base/qt/then_always.h"
#include "platform/channels/macos_shortcuts_channel.h"

#include <QDir>

#include <filesystem>

namespace orvane::app::controller {

// Turns a shortcut press into a start, a finish, a cancel or a notice, and carries a start through
// its gates to a running recorder. A press that starts something passes sign-in and the choice of
// target, then startRecordingFromGesture() opens the start in the session and startRecording()
// signs in again if needed. runGatesAndRecord() then goes through microphone permission, quota and
// input device before it branches to streaming or upload. The controller can go away, and the user
// can cancel, during a co_await, so the steps look at their MountWatch and at the cancelled flag
// after waiting, before they touch the state.
QCoro::Task<> DictationStart::handleMacosVoiceShortcutPressed(bool targetIsExternal) {
    VoiceTypingHomeState& s = context_.state;
    // A press that comes while an earlier one is still being answered is dropped, not queued. The
    // answer awaits the start it makes, so the guard covers that start too.
    if (!context_.mounted() || !s.loaded || s.dictation.shortcutBusy()) co_return;
    const MountWatch watch = context_.watch();
    s.dictation.shortcutPressTaken();
    co_await base::thenAlways(answerShortcutPress(targetIsExternal), [&] {
        // The state may be gone by the time the answer ends, so the watch is tested before the
        // guard is given back.
        if (watch) s.dictation.shortcutPressDone();
    });
}

// What the press means follows the consent, the dictation's phase, the
// session and where the focus is.
QCoro::Task<> DictationStart::answerShortcutPress(bool targetIsExternal) {
    VoiceTypingHomeState& s = context_.state;
    const DictationSession& d = s.dictation;
    const MountWatch watch = context_.watch();
    try {
        // The order of the branches matters. A streaming start may still be connecting while its
        // microphone runs; recording() is asked before voiceStartPending(), so such a press
        // finishes the dictation instead of cancelling it.
        if (!s.privacyConsentAccepted) {
            co_await parts_.startup.showStartupPrivacyComplianceDialog();
        } else if (d.recording()) {
            co_await parts_.stop.finishRecordingFromGesture();
        } else if (d.voiceStartPending()) {
            co_await parts_.stop.cancelRecordingFromGesture();
        } else if (d.processing()) {
            context_.showAppSnack("正在处理上一段语音", true);
        } else if (!co_await ensureDesktopShortcutAuthenticated()) {
            // Without a sign-in no recording follows, so the remembered in-app selection must not
            // linger for a later one.
            if (watch) s.dictation.forgetRecordingTarget();
        } else if (watch) {
            const bool trusted = co_await parts_.setup.checkMacosAccessibilityPermission();
            // Leaves through ControllerGone, caught at the end of this method, so nothing below
            // reads the state of a controller that has gone.
            stopIfGone(watch);
            if (trusted != s.macosAccessibilityGranted)
                context_.update([trusted](VoiceTypingHomeState& st) { st.macosAccessibilityGranted = trusted; });
            if (s.inputFocusNode.hasFocus()) {
                // The focused in-app input wins over the application that was frontmost.
                if (d.externalTargetMode())
                    context_.update([](VoiceTypingHomeState& st) { st.dictation.aimAtInAppInput(); });
                parts_.target.rememberRecordingInputTarget();
                co_await startRecordingFromGesture(PermissionPrompt::ask);
            } else {
                // The flag is set only when the text would go to another application without the
                // permission. An in-app target gives false whatever `trusted` says.
                co_await openMacosVoiceCleanupFromShortcut(targetIsExternal && !trusted);
            }
        }
    } catch (const ControllerGone&) {
    }
}

QCoro::Task<> DictationStart::openMacosVoiceCleanupFromShortcut(bool accessibilityMissing) {
    VoiceTypingHomeState& s = context_.state;
    // Looked up before the update, so what resetToVoicePad() does to the state cannot change the
    // choice. A tool without a role spec gives null; it is then cleared and the text goes to the
    // focused application, while a role tool's text stays in the app.
    const RoleToolSpec* role = s.activeVoiceTool ? roleToolSpecFor(*s.activeVoiceTool) : nullptr;
    context_.update([&](VoiceTypingHomeState& st) {
        resetToVoicePad(st);
        st.needsMacosVoiceSetup = false;
        st.activeVoiceTool = role != nullptr ? std::optional<ToolAction>(role->action) : std::nullopt;
        if (role == nullptr)
            st.dictation.aimAtFocusedApp();
        else
            st.dictation.aimAtInAppInput();
        st.shortcutAccessibilityMissing = accessibilityMissing;
        st.voicePrompt = "语音输入";
    });
    parts_.target.clearTargetInputFocusMemory();
    // Only a first filter: startRecordingFromGesture() has the stricter test, an idle phase with
    // no start pending.
    if (context_.mounted() && !s.dictation.recording() && !s.dictation.processing())
        co_await startRecordingFromGesture(PermissionPrompt::ask);
}

// True means the press may go on with the current session. A session without an expiry passes, as
// does one with more than 60 seconds left: at 12:00:00 an expiry of 12:01:01 passes, while
// 12:01:00 goes to the sign-in flow. The session reference is used only before the first co_await,
// as waiting could let the state change under it.
QCoro::Task<bool> DictationStart::ensureDesktopShortcutAuthenticated() {
    const MountWatch watch = context_.watch();
    VoiceTypingHomeState& s = context_.state;
    if (s.hasAuthToken()) {
        const AuthSession& session = *s.session;
        if (!session.expiresAt || *session.expiresAt > context_.now() + std::chrono::seconds(60)) co_return true;
        co_await parts_.overlay.hide();
        if (!watch) co_return false;
        // The sign-in flow refreshes first, then asks for a login.
    } else {
        co_await parts_.overlay.hide();
        if (!watch) co_return false;
    }
    co_return co_await parts_.signIn.ensureAuthenticated(LoginKeyboard::leaveAsIs);
}

QCoro::Task<> DictationStart::startRecordingFromGesture(PermissionPrompt prompt) {
    VoiceTypingHomeState& s = context_.state;
    // Not while a cancel still releases the last start's stream: its release
    // would take this start's.
    if (s.dictation.phase() != DictationPhase::idle || s.dictation.voiceStartPending()) co_return;
    const MountWatch watch = context_.watch();
    // Comes before the first co_await, so a second gesture already finds the phase taken and
    // returns above.
    s.dictation.startBegins(context_.now());
    parts_.overlay.showStartDisplayAfterEarlyHint();
    parts_.overlay.showRecording();
    co_await base::thenAlways(startRecording(prompt), [&] {
        if (!watch) return;
        // startRecording() may come back with the microphone running, cancelled or failed.
        // startEnds() sorts this out by phase: recording goes on, and a start still in starting
        // falls back to idle.
        s.dictation.startEnds();
        parts_.recording.maintainStreamStandby();
    });
}

// Prepares the target, makes sure of a sign-in and hands over to the gates. It leaves closing the
// start to startRecordingFromGesture(), so the early returns here need no phase change of their
// own.
QCoro::Task<> DictationStart::startRecording(PermissionPrompt prompt) {
    const MountWatch watch = context_.watch();
    VoiceTypingHomeState& s = context_.state;
    if (s.activeVoiceTool) parts_.target.startFreshVoiceInputSession();
    // Taken once before the waits, so a tool switched during the sign-in does not change the
    // workflow of this start.
    const std::optional<ToolWorkflow> workflow = activeVoiceToolWorkflow(s);
    if (!s.dictation.externalTargetMode()) parts_.target.rememberRecordingInputTarget();
    if (!co_await parts_.signIn.ensureAuthenticated(LoginKeyboard::prepareNineGrid)) {
        // A gone controller also ends here, and must leave before the target and the overlay are
        // touched.
        if (!watch) co_return;
        s.dictation.forgetRecordingTarget();
        parts_.overlay.showResult("请先登录后使用语音识别", true);
        co_return;
    }
    if (!watch) co_return;
    try {
        if (co_await stopIfVoiceStartWasCancelled(false)) co_return;
        // The phone's consent hook grants at once here.
        if (co_await stopIfVoiceStartWasCancelled(false)) co_return;
        co_await runGatesAndRecord(prompt, workflow);
    } catch (const ControllerGone&) {
    }
}

// Passes the gates in order and starts the recorder for the configured transport. Each gate either
// lets the start on or returns after showing its own message; exceptions other than ControllerGone
// are reported once at the end.
QCoro::Task<> DictationStart::runGatesAndRecord(PermissionPrompt prompt, std::optional<ToolWorkflow> workflow) {
    const MountWatch watch = context_.watch();
    VoiceTypingHomeState& s = context_.state;
    std::exception_ptr failure;
    try {
        const bool granted = co_await checkOrRequestRecordingPermission(prompt);
        stopIfGone(watch);
        // Asked before the answer is used, so a user who cancelled during the permission prompt
        // does not get the permission notice as well.
        if (co_await stopIfVoiceStartWasCancelled(false)) co_return;
        if (!granted) {
            context_.update([](VoiceTypingHomeState& st) {
                st.macosMicrophoneGranted = false;
                st.voicePrompt = "麦克风权限未开启；请前往系统设置开启后再录音";
                st.voicePromptIsError = true;
            });
            parts_.overlay.showMicrophonePermission();
            co_return;
        }
        if (!s.macosMicrophoneGranted) context_.update([](VoiceTypingHomeState& st) { st.macosMicrophoneGranted = true; });
        // The quota check has already told the user why, so the start just ends.
        if (!co_await ensureUsageQuotaAvailable()) co_return;
        if (co_await stopIfVoiceStartWasCancelled(false)) co_return;
        // A configuration read started here takes effect from the next start.
        base::detach(parts_.transport.syncDictationTransportWithBackend(TransportRead::oncePerBaseUrl));
        if (co_await stopIfVoiceStartWasCancelled(false)) co_return;
        const RecordInputDevice device = co_await parts_.microphones.selectedRecordInputDevice();
        stopIfGone(watch);
        if (co_await stopIfVoiceStartWasCancelled(false)) co_return;
        // The transport is read only now, after the last gate, and decides this recording alone.
        if (s.dictationTransport == DictationTransport::streaming)
            co_await parts_.recording.startStreamingRecording(workflow, device);
        else
            co_await startUploadRecording(workflow, device);
    } catch (const ControllerGone&) {
        // Must stand before the catch-all, which would otherwise keep it as a failure to show.
        // startRecording() swallows it.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing to report after a success or a gate's own return, and nobody to report to once the
    // controller is gone.
    if (!failure || !watch) co_return;
    kControllerLog.info("recording start failed: " + errorMessage(failure));
    context_.update([](VoiceTypingHomeState& st) { st.dictation.microphoneLabelChanged(std::string()); });
    const std::string message = voiceErrorMessage(failure, "录音启动失败");
    parts_.result.setVoicePrompt(message, true);
    parts_.overlay.showResult(message, true);
}

// True means the cancel has been completed here and the caller must return at once. The flag says
// whether the file recorder may have been started, in which case it is stopped before the cancel
// is completed.
QCoro::Task<bool> DictationStart::stopIfVoiceStartWasCancelled(bool fileRecorderMayBeRunning) {
    if (!context_.state.dictation.voiceStartCancelled()) co_return false;
    const MountWatch watch = context_.watch();
    if (fileRecorderMayBeRunning) {
        try {
            co_await context_.recorder.stop();
        } catch (const std::exception& error) {
            // A recorder that fails to stop is only logged, so the cancel still completes and the
            // session is not left in its cancelling phase.
            kControllerLog.info(std::string("cancel pending recorder start failed: ") + error.what());
        }
        stopIfGone(watch);
    }
    co_await parts_.stop.completeCancelledVoiceStart();
    co_return true;
}

// Asks the system for the current permission instead of relying on the stored flag, and brings the
// flag into line with the answer. With checkOnly a missing permission gives false without a
// prompt.
QCoro::Task<bool> DictationStart::checkOrRequestRecordingPermission(PermissionPrompt prompt) {
    const MountWatch watch = context_.watch();
    VoiceTypingHomeState& s = context_.state;
    if (co_await parts_.setup.checkMacosMicrophonePermission()) {
        // The watch comes first in the condition so that `s` is not read after the controller has
        // gone; the caller makes its own check after this returns.
        if (watch && !s.macosMicrophoneGranted)
            context_.update([](VoiceTypingHomeState& st) { st.macosMicrophoneGranted = true; });
        co_return true;
    }
    if (!watch) co_return false;
    if (s.macosMicrophoneGranted) context_.update([](VoiceTypingHomeState& st) { st.macosMicrophoneGranted = false; });
    if (prompt == PermissionPrompt::checkOnly) co_return false;
    const bool granted = co_await requestMacosMicrophonePermission();
    if (watch) context_.update([granted](VoiceTypingHomeState& st) { st.macosMicrophoneGranted = granted; });
    co_return granted;
}

QCoro::Task<bool> DictationStart::requestMacosMicrophonePermission() {
    co_return co_await context_.host.callForTrue<channels::macos_shortcuts::RequestMicrophonePermission>(
        "request macos microphone");
}

QCoro::Task<bool> DictationStart::ensureUsageQuotaAvailable() {
    const VoiceTypingHomeState& s = context_.state;
    const auto& quota = s.usageQuota;
    // The start is stopped only by a known, enabled, limited quota that is used up: with a limit
    // of 1000, 999 used characters pass and 1000 do not. A missing quota or a limit of 0 lets it
    // through.
    if (!s.privacyConsentAccepted || !quota || !quota->enabled || quota->isUnlimited || quota->limitChars <= 0 ||
        quota->usedChars < quota->limitChars)
        co_return true;
    const std::string message = quota->authenticated ? "今日 ASR 字数已用完" : "请先登录";
    parts_.result.setVoicePrompt(message, true);
    context_.showAppSnack(message, true);
    parts_.overlay.showResult(message, true);
    co_return false;
}

QCoro::Task<> DictationStart::startUploadRecording(std::optional<ToolWorkflow> workflow, RecordInputDevice device) {
    const MountWatch watch = context_.watch();
    const bool wav = co_await context_.recorder.isEncoderSupported(audio::AudioEncoder::wav);
    stopIfGone(watch);
    // WAV is preferred and AAC the fallback; the file extension below follows the same flag, so
    // the two must change together.
    const audio::AudioEncoder encoder = wav ? audio::AudioEncoder::wav : audio::AudioEncoder::aacLc;
    const std::filesystem::path path =
        createRecordingFile(QDir::tempPath().toStdString(), context_.now().microsecondsSinceEpoch() / 1000,
                            wav ? "wav" : "m4a");
    try {
        co_await context_.recorder.start(uploadRecordConfig(device, encoder), path.string());
    } catch (...) {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing, so the recorder's own
        // exception is the one that reaches runGatesAndRecord().
        std::filesystem::remove(path, ignored);
        throw;
    }
    stopIfGone(watch);
    // Taken before the next co_await, so the recording's length counts from the recorder's start
    // and not from the end of the cancel check.
    const base::Instant recorderStartedAt = context_.now();
    // The recorder runs by now, hence true: it is stopped first, and only then is the unwanted
    // file removed.
    if (co_await stopIfVoiceStartWasCancelled(true)) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        co_return;
    }
    parts_.recording.restartRecordingTicker(std::nullopt);
    context_.update([&](VoiceTypingHomeState& st) {
        // No co_await lies between the cancel check and this transition, so a cancel cannot slip
        // in and the phase is still starting, as uploadMicrophoneStarted() asserts.
        st.dictation.uploadMicrophoneStarted(device.label, recorderStartedAt);
        st.voicePrompt = DictationRecording::promptFor(workflow, "正在聆听...", "模式，正在聆听...");
        st.voiceResultText.clear();
        st.voicePromptIsError = false;
    });
    parts_.recording.resetSilenceReminder();
    parts_.overlay.showRecording();
    context_.clearAppError();
}

}  // namespace orvane::app::controller
