// The host's floating voice panel: every state the dictation shows there,
// sent as one whole description per change, with the timers that hide a
// result and clear a notice.
#pragma once

#include "app/controller/controller_context.h"
#include "platform/channels/macos_shortcuts_channel.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

namespace orvane::app::controller {

// One panel description; absent optionals travel as null.
struct OverlayDescription {
    bool visible = true;
    std::string state;
    std::string title;
    std::string subtitle;
    std::optional<std::string> text;
    bool copyEnabled = false;
    std::optional<int> seconds;   // none: the recording's seconds
    std::optional<double> level;  // none: the current level
    std::optional<std::string> actionLabel;
    std::optional<std::string> action;
    std::optional<std::string> microphoneLabel;
    std::optional<std::string> notice;
};

// The description as the overlay call's arguments, the recording's seconds and
// level filled in.
channels::macos_shortcuts::OverlayArguments overlayArguments(const OverlayDescription& description,
                                                             const VoiceTypingHomeState& state);

class VoiceStatusOverlay {
public:
    static constexpr base::Microseconds kResultHideDelay = std::chrono::milliseconds(1400);
    static constexpr base::Microseconds kNoticeTime = std::chrono::milliseconds(4200);
    static constexpr base::Microseconds kEarlyHintTime = std::chrono::milliseconds(600);

    explicit VoiceStatusOverlay(ControllerContext& context) : context_(context) {}

    // The start-up or the recording display, chosen from the current state.
    void showRecording();
    // showRecording again once the early hint's time is up, unless the
    // dictation has moved past its start by then.
    void showStartDisplayAfterEarlyHint();
    // The live transcript while recording.
    void showTranscript(const std::string& text, bool isFinal);
    void showProcessing();
    void showResult(const std::string& message, bool isError);
    void showTextResult(const std::string& text, const std::string& message);
    void showAccessibilityReminder();
    void showMicrophonePermission();
    QCoro::Task<> hide();
    void showNotice(const std::string& text);

    // The silence reminder's rule, run on each refresh and amplitude update.
    void updateAudibleState();

    std::string primaryShortcutLabel() const;

    // Stops the timers, for dispose.
    void dispose();

private:
    QCoro::Task<> send(const OverlayDescription& description, bool cancelsHide = true);
    void showStartingDisplay();
    void showRecordingDisplay();

    ControllerContext& context_;
    base::TimerHandle overlayHideTimer_;
    base::TimerHandle overlayNoticeTimer_;
    base::TimerHandle startOverlayTimer_;
};

}  // namespace orvane::app::controller
