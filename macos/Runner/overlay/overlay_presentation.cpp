// The capsule's rules: sizes, lines, buttons.
#include "macos/Runner/overlay/overlay_presentation.h"

#include <algorithm>
#include <cstdio>

namespace orvane::host {
namespace {

// Turns one set of arguments into a complete description of the capsule, without touching any
// widget or keeping state between calls. presentOverlay fills in empty strings first, then hands
// over to the result or the compact presenter, which sets size, lines and buttons. The row layout
// functions come in later, at drawing time, because they need the panel's actual width.
constexpr OverlaySize kRoundCloseSize{24, 24};
constexpr OverlaySize kRoundFinishSize{28, 28};
constexpr OverlaySize kPrimaryActionSize{86, 28};
constexpr OverlaySize kCopySize{54, 28};

constexpr std::string_view kDefaultTitle = "正在听写";
constexpr std::string_view kDefaultSubtitle = "再次按快捷键结束录音";

bool isRecordingState(std::string_view state) { return state == "recording" || state == "starting"; }

std::string elapsedTime(std::int64_t seconds) {
    // Negative times show as 00:00. Minutes are not carried into hours, so 3600 seconds reads
    // "60:00".
    const std::int64_t clamped = std::max<std::int64_t>(seconds, 0);
    // The largest minute count has 18 digits; with the colon, two digits of seconds and the
    // terminator that makes 22 bytes.
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(clamped / 60),
                  static_cast<long long>(clamped % 60));
    return text;
}

void presentCompact(const OverlayArguments& arguments, OverlayPresentation& shown) {
    // This refers to shown.state, which presentOverlay must set before calling here.
    const std::string& state = shown.state;
    shown.layout = OverlayPresentation::Layout::compact;
    shown.panelSize = compactPanelSize(state, arguments.text, arguments.actionLabel, arguments.microphoneLabel);
    shown.leftButton = {"×", isRecordingState(state) ? OverlayAction::cancelRecording : OverlayAction::closeOverlay,
                        true, kRoundCloseSize};
    if (!arguments.text.empty()) {
        // A transcript loses its beginning when too long, so its latest words stay in view; the
        // tooltip keeps the whole text.
        shown.firstLine = {arguments.text, Truncation::head, arguments.text};
    } else {
        shown.firstLine = {compactTitle(state, arguments.title), Truncation::tail, ""};
    }
    OverlayArguments effective = arguments;
    effective.state = state;
    shown.secondLine = {compactSecondLine(effective), Truncation::tail, arguments.microphoneLabel};
    shown.primaryAction = arguments.action;
    // Both label and action are required; with just one of them the round button is used.
    if (!arguments.actionLabel.empty() && !arguments.action.empty()) {
        shown.rightIsPrimaryAction = true;
        shown.rightButton = {arguments.actionLabel, OverlayAction::performPrimaryAction, true, kPrimaryActionSize};
    } else {
        // The round button can be pressed only while recording. "starting" shows the same tick,
        // but disabled.
        shown.rightButton = {state == "error" ? "!" : "✓", OverlayAction::finishRecording, state == "recording",
                             kRoundFinishSize};
    }
}

void presentResult(const OverlayArguments& arguments, std::optional<double> mainScreenVisibleWidth,
                   OverlayPresentation& shown) {
    shown.layout = OverlayPresentation::Layout::result;
    shown.panelSize = resultPanelSize(mainScreenVisibleWidth);
    shown.leftButton = {"×", OverlayAction::closeOverlay, true, kRoundCloseSize};
    // This is the same choice presentOverlay makes for resultText; keep the two alike so the
    // displayed text and the result text agree.
    const std::string& shownText = arguments.text.empty() ? arguments.subtitle : arguments.text;
    shown.firstLine = {shownText, Truncation::tail, ""};
    shown.rightButton = {"复制", OverlayAction::copyResultText, true, kCopySize};
}

}  // namespace

OverlaySize compactPanelSize(std::string_view state, std::string_view text, std::string_view actionLabel,
                             std::string_view microphoneLabel) {
    const bool microphone = !microphoneLabel.empty();
    // The order of the checks sets the priority: these states fix the width before label, text or
    // microphone count. "done" with an action label is still 178 wide, while a recording with both
    // label and text takes the label's 340, or 380 with a microphone.
    if (state == "permission") return {actionLabel.empty() ? 300.0 : 340.0, 64};
    if (state == "processing") return {210, 58};
    if (state == "done" || state == "error") return {178, 58};
    if (!actionLabel.empty()) return {microphone ? 380.0 : 340.0, 58};
    if (!text.empty()) return {microphone ? 340.0 : 260.0, 58};
    return {microphone ? 340.0 : 248.0, 58};
}

OverlaySize resultPanelSize(std::optional<double> mainScreenVisibleWidth) {
    if (!mainScreenVisibleWidth) return {390, 58};
    // A visible width of 500 gives 428, 400 gives the minimum 360, and 1440 gives the maximum 465.
    return {std::clamp(*mainScreenVisibleWidth - 72, 360.0, 465.0), 58};
}

std::string compactTitle(std::string_view state, std::string_view fallback) {
    if (state == "processing") return "整理中";
    if (state == "done") return "完成";
    if (state == "error") return "异常";
    return std::string(fallback.empty() ? kDefaultTitle : fallback);
}

std::string compactSecondLine(const OverlayArguments& arguments) {
    if (arguments.state != "recording") return arguments.subtitle;
    const std::string& subtitle = arguments.subtitle;
    // A subtitle saying that no clear sound was heard, or to check the microphone, takes the place
    // of the timer.
    if (subtitle.find("没听到明显声音") != std::string::npos || subtitle.find("检查麦克风") != std::string::npos) {
        return subtitle;
    }
    std::string line = elapsedTime(arguments.seconds);
    // The microphone label takes precedence over both hints. Without it, 75 seconds and no text
    // give "01:15 · 再按快捷键结束".
    if (!arguments.microphoneLabel.empty()) return line + " · 麦克风 · " + arguments.microphoneLabel;
    return line + (arguments.text.empty() ? " · 再按快捷键结束" : " · 正在实时识别");
}

OverlayPresentation presentOverlay(const OverlayArguments& read, std::optional<double> mainScreenVisibleWidth) {
    OverlayPresentation shown;
    // Read before the empty state is replaced: an empty state is drawn as a recording but does not
    // accept Escape.
    shown.acceptsEscapeCancellation = isRecordingState(read.state);
    OverlayArguments arguments = read;
    if (arguments.state.empty()) arguments.state = "recording";
    if (arguments.title.empty()) arguments.title = kDefaultTitle;
    if (arguments.subtitle.empty()) arguments.subtitle = kDefaultSubtitle;
    shown.state = arguments.state;
    shown.resultText = arguments.text.empty() ? arguments.subtitle : arguments.text;
    shown.notice = arguments.notice;
    // copyEnabled selects the result layout whatever the state is.
    if (arguments.copyEnabled || arguments.state == "text") {
        presentResult(arguments, mainScreenVisibleWidth, shown);
    } else {
        presentCompact(arguments, shown);
    }
    return shown;
}

// The narrowest capsules (178 and 210 wide) cannot hold the 120 minimum between
// their buttons: the text then takes the room there is instead of running
// under the right button.
RowLayout compactRowLayout(double panelWidth, double rightButtonWidth) {
    constexpr double kInset = 12;
    constexpr double kSpacing = 10;
    RowLayout row;
    row.leftButtonX = kInset;
    row.textX = kInset + kRoundCloseSize.width + kSpacing;
    row.rightButtonX = panelWidth - kInset - rightButtonWidth;
    // For a 248 wide panel and a 28 wide button, the text starts at 46 and the button at 208; the
    // preferred 146 fits the available 152. At 178 the button starts at 138, so the minimum of 120
    // gives way to the 82 available.
    const double preferred = std::max(120.0, panelWidth - 74 - rightButtonWidth);
    row.textWidth = std::max(0.0, std::min(preferred, row.rightButtonX - kSpacing - row.textX));
    return row;
}

RowLayout resultRowLayout(double panelWidth) {
    constexpr double kInset = 10;
    RowLayout row;
    row.leftButtonX = kInset;
    row.textX = kInset + kRoundCloseSize.width + 10;
    row.rightButtonX = panelWidth - kInset - kCopySize.width;
    // A 390 wide panel has its text at 44 and its copy button at 326, which leaves 270 for the
    // text.
    row.textWidth = std::max(0.0, row.rightButtonX - 12 - row.textX);
    return row;
}

// The padding of 34 covers the two 14 wide insets of showNotice with 6 to spare. A measured 200
// gives 234; 100 gives the minimum 220.
double noticeWidth(double measuredTextWidth) { return std::clamp(measuredTextWidth + 34, 220.0, 430.0); }

}  // namespace orvane::host
