// The overlay descriptions and their timers.
#include "app/controller/dictation/voice_status_overlay.h"

#include "app/controller/controller_log.h"
#include "base/qt/detach.h"
#include "base/unicode_text.h"

namespace orvane::app::controller {
namespace {

// Builds the text and buttons of the floating voice panel from the dictation state and sends them
// to the macOS host as one complete description. The show methods start the send and do not wait
// for its answer; hide hands its task back to the caller. Recording refreshes pass through
// showRecording, which picks the start-up or the recording display from the session's flags. Three
// timers redraw the start-up text, hide a finished result and clear a notice. Their callbacks
// check a mount watch before they touch the controller.
constexpr base::Microseconds kSilenceReminderAfter = std::chrono::seconds(5);
// The bound itself counts as sound: 0.08 is audible, 0.079 is not.
constexpr double kAudibleLevel = 0.08;

}  // namespace

channels::macos_shortcuts::OverlayArguments overlayArguments(const OverlayDescription& d,
                                                             const VoiceTypingHomeState& s) {
    // Seconds and level come from the running session unless the description sets them. The
    // microphone name falls back to the state's label, while microphoneLabel itself stays null
    // when unset.
    return {.visible = d.visible,
            .state = d.state,
            .title = d.title,
            .subtitle = d.subtitle,
            .text = d.text,
            .copyEnabled = d.copyEnabled,
            .seconds = static_cast<std::int32_t>(d.seconds.value_or(s.dictation.recordingSeconds())),
            .level = d.level.value_or(s.dictation.audioLevel()),
            .actionLabel = d.actionLabel,
            .action = d.action,
            .microphoneLabel = d.microphoneLabel,
            .microphone = d.microphoneLabel ? *d.microphoneLabel : s.microphoneLabel,
            .notice = d.notice};
}

namespace {

QCoro::Task<> waitForOverlayAnswer(QCoro::Task<std::optional<bool>> answer) {
    // Failures are logged by the host-call wrapper; the answer is not used.
    co_await std::move(answer);
}

}  // namespace

// Not a coroutine: the description is turned into the map before anything
// waits (GCC 12 destroys a braced aggregate argument of a coroutine twice).
QCoro::Task<> VoiceStatusOverlay::send(const OverlayDescription& description, bool cancelsHide) {
    // A result's hide timer may still be waiting. Left alone, it would take down the panel this
    // call is about to show, for example a new recording started within 1.4 s of the last result.
    if (cancelsHide) overlayHideTimer_.cancel();
    return waitForOverlayAnswer(context_.host.call<channels::macos_shortcuts::UpdateVoiceStatusOverlay>(
        overlayArguments(description, context_.state), "update macos voice overlay"));
}

// Names the first configured shortcut, or the default preset's label when none is configured.
std::string VoiceStatusOverlay::primaryShortcutLabel() const {
    const auto& shortcuts = context_.state.setup.macosVoiceShortcuts();
    return shortcuts.empty() ? MacosVoiceShortcutConfig::fromPreset().label : shortcuts.front().label;
}

void VoiceStatusOverlay::dispose() {
    overlayHideTimer_.cancel();
    overlayNoticeTimer_.cancel();
    startOverlayTimer_.cancel();
}

void VoiceStatusOverlay::showRecording() {
    const VoiceTypingHomeState& s = context_.state;
    // Streaming counts as starting until audio has arrived and the service is ready; one of the
    // two is not enough. Other transports go straight to the recording display.
    const bool startingUp = s.dictationTransport == DictationTransport::streaming &&
                            !(s.dictation.streamAudioReceived() && s.dictation.streamServiceReady());
    if (startingUp)
        showStartingDisplay();
    else
        showRecordingDisplay();
}

void VoiceStatusOverlay::showStartDisplayAfterEarlyHint() {
    // The start-up text depends on elapsed time, so without this timer the early hint would stay
    // until some other event redrew the panel. The watch is tested first because the callback
    // reads controller state.
    startOverlayTimer_ = context_.scheduler.scheduleOnce(kEarlyHintTime, [this, watch = context_.watch()] {
        if (watch && context_.state.dictation.startDisplayDue()) showRecording();
    });
}

void VoiceStatusOverlay::showStartingDisplay() {
    const DictationSession& s = context_.state.dictation;
    // Without a stopwatch the elapsed time is zero, which selects the early hint.
    const base::Microseconds elapsed =
        s.voiceStartStopwatch() ? s.voiceStartStopwatch()->elapsed(context_.now()) : base::Microseconds(0);
    // The comparison is strict: 599 ms is still early and 600 ms is not, so a redraw at the
    // timer's delay gets the detailed text.
    const bool early = elapsed < kEarlyHintTime;
    OverlayDescription d{.state = "starting"};
    // Past the early phase the title follows the audio and the subtitle follows the microphone as
    // well. With the microphone started but no audio yet, the title is "正在开启麦克风" and the subtitle
    // "麦克风已启动，正在等待音频".
    d.title = early ? "语音输入" : s.streamAudioReceived() ? "正在连接识别服务" : "正在开启麦克风";
    if (early)
        d.subtitle = "Esc 取消";
    else if (s.streamMicrophoneStarted() && s.streamAudioReceived())
        d.subtitle = "已经开始收音，正在连接识别服务";
    else if (s.streamMicrophoneStarted())
        d.subtitle = "麦克风已启动，正在等待音频";
    else
        d.subtitle = "正在启动麦克风，Esc 可取消";
    d.microphoneLabel = s.recordingMicrophoneLabel();
    d.notice = s.macosOverlayNotice();
    base::detach(send(d));
}

void VoiceStatusOverlay::showRecordingDisplay() {
    // The recording display replaces the start-up one, so its pending redraw is no longer needed.
    startOverlayTimer_.cancel();
    // Must come before the reminder flag is read below, or the panel would show the flag from the
    // previous refresh.
    updateAudibleState();
    const VoiceTypingHomeState& s = context_.state;
    // Outside streaming this stays empty whatever voiceResultText holds, so that text is not shown
    // as live.
    const std::string live = s.dictationTransport == DictationTransport::streaming
                                 ? std::string(base::trimWhitespace(s.voiceResultText))
                                 : std::string();
    // Live text rules out both the reminder and the accessibility hint, and the reminder wins over
    // the hint. At most one of them is set, so the subtitle and the button below always agree.
    const bool silence = s.dictation.macosSilenceReminderActive() && live.empty();
    const bool hint = !silence && live.empty() && s.dictation.externalTargetMode() && s.shortcutAccessibilityMissing;
    OverlayDescription d{.state = "recording", .title = "正在听写"};
    if (silence)
        d.subtitle = "5 秒内没听到明显声音，请检查麦克风";
    else if (hint)
        d.subtitle = "未开启辅助功能，识别后会先复制到剪贴板";
    else if (!live.empty())
        d.subtitle = "正在实时识别";
    else
        d.subtitle = "再次按 " + primaryShortcutLabel() + " 结束录音";
    // Without live text the field stays absent and travels as null, not as an empty string.
    if (!live.empty()) d.text = live;
    if (silence) {
        d.actionLabel = "选择麦克风";
        d.action = "chooseMicrophone";
    } else if (hint) {
        d.actionLabel = "打开辅助功能";
        d.action = "openAccessibilitySettings";
    }
    d.microphoneLabel = s.dictation.recordingMicrophoneLabel();
    d.notice = s.dictation.macosOverlayNotice();
    base::detach(send(d));
}

void VoiceStatusOverlay::showTranscript(const std::string& text, bool isFinal) {
    OverlayDescription d{.state = "recording", .title = "正在听写"};
    d.subtitle = isFinal ? "已收到一段识别结果" : "正在实时识别";
    d.text = text;
    d.microphoneLabel = context_.state.dictation.recordingMicrophoneLabel();
    // Passing false leaves a waiting hide timer running, unlike the other displays.
    base::detach(send(d, false));
}

void VoiceStatusOverlay::showProcessing() {
    base::detach(send({.state = "processing", .title = "正在整理", .subtitle = "正在识别语音并整理文字"}));
}

void VoiceStatusOverlay::showResult(const std::string& message, bool isError) {
    base::detach(send({.state = isError ? "error" : "done",
                       .title = isError ? "语音整理失败" : "语音整理完成",
                       .subtitle = message}));
    // Arm the timer after the send: send cancels overlayHideTimer_ before it returns, so a timer
    // set earlier would be lost and the result would stay up.
    const MountWatch watch = context_.watch();
    overlayHideTimer_ = context_.scheduler.scheduleOnce(kResultHideDelay, [this, watch] {
        if (watch) base::detach(hide());
    });
}

void VoiceStatusOverlay::showTextResult(const std::string& text, const std::string& message) {
    // No hide timer follows, and send has cancelled any older one, so the text stays available for
    // copying until another description replaces it.
    base::detach(send({.state = "text", .title = "未上屏", .subtitle = message, .text = text, .copyEnabled = true}));
}

void VoiceStatusOverlay::showAccessibilityReminder() {
    // The subtitle tells the user the result is already copied, so the copy has to come before
    // this call. The panel stays up without a timer.
    base::detach(send({.state = "permission",
                       .title = "需要辅助功能权限",
                       .subtitle = "识别结果已复制，开启后可自动上屏",
                       .actionLabel = "打开设置",
                       .action = "openAccessibilitySettings"}));
}

void VoiceStatusOverlay::showMicrophonePermission() {
    base::detach(send({.state = "permission",
                       .title = "需要麦克风权限",
                       .subtitle = "开启后才能使用快捷键语音输入",
                       .actionLabel = "前往设置",
                       .action = "openMicrophoneSettings"}));
}

// Goes through send like the displays, so hiding also cancels a hide that is still waiting.
QCoro::Task<> VoiceStatusOverlay::hide() { return send({.visible = false, .state = "hidden"}); }

void VoiceStatusOverlay::showNotice(const std::string& text) {
    const std::string_view trimmed = base::trimWhitespace(text);
    // A blank text returns before the timer is touched, so a notice already on show keeps its
    // remaining time.
    if (!context_.mounted() || trimmed.empty()) return;
    DictationSession& s = context_.state.dictation;
    // Stops the previous notice's timer, which would otherwise clear the new text early.
    overlayNoticeTimer_.cancel();
    s.noticeShown(std::string(trimmed));
    // The notice is stored first because the display reads it back from the session. When nothing
    // is being recorded it is only stored, and no panel opens for it.
    if (s.recording()) showRecording();
    const MountWatch watch = context_.watch();
    overlayNoticeTimer_ = context_.scheduler.scheduleOnce(kNoticeTime, [this, watch] {
        if (!watch) return;
        // Cleared before the redraw, so the refreshed panel goes out without the notice.
        context_.state.dictation.noticeCleared();
        if (context_.state.dictation.recording()) showRecording();
    });
}

void VoiceStatusOverlay::updateAudibleState() {
    VoiceTypingHomeState& s = context_.state;
    if (!s.dictation.recording()) return;
    // Upload turns the reminder off and returns before the level is looked at.
    if (s.dictationTransport == DictationTransport::upload) {
        s.dictation.silenceReminderOff();
        return;
    }
    const base::Instant now = context_.now();
    // Recognized text counts as sound even at a low level: 0.05 with text is heard, 0.05 without
    // text is passed on as silence together with the 5 s limit.
    if (s.dictation.audioLevel() >= kAudibleLevel || !base::trimWhitespace(s.voiceResultText).empty())
        s.dictation.soundHeard(now);
    else
        s.dictation.silenceObserved(now, kSilenceReminderAfter);
}

}  // namespace orvane::app::controller
