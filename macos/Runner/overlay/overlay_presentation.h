// What the status capsule shows for one update: its layout and size, its
// lines, buttons and their actions. Pure: the panels only draw it.
#pragma once

#include "macos/Runner/overlay/overlay_arguments.h"

#include <optional>
#include <string>

namespace orvane::host {

struct OverlaySize {
    double width = 0;
    double height = 0;
    friend bool operator==(const OverlaySize&, const OverlaySize&) = default;
};

// What a button does when pressed.
enum class OverlayAction { cancelRecording, finishRecording, performPrimaryAction, closeOverlay, copyResultText };

// Which end of a line gives way when it does not fit.
enum class Truncation { head, tail };

struct OverlayButton {
    std::string title;
    OverlayAction action = OverlayAction::closeOverlay;
    bool enabled = true;
    OverlaySize size;
    friend bool operator==(const OverlayButton&, const OverlayButton&) = default;
};

struct OverlayLine {
    std::string text;
    Truncation truncation = Truncation::tail;
    std::string tooltip;  // empty: none
    friend bool operator==(const OverlayLine&, const OverlayLine&) = default;
};

struct OverlayPresentation {
    enum class Layout { compact, result };

    Layout layout = Layout::compact;
    OverlaySize panelSize;
    bool acceptsEscapeCancellation = false;
    std::string state;  // after the empty state became "recording"
    std::string resultText;
    std::string primaryAction;
    OverlayButton leftButton;
    // Compact: the title or transcript and the status line. Result: the
    // text in `firstLine` (up to two lines) and no second line.
    OverlayLine firstLine;
    OverlayLine secondLine;
    OverlayButton rightButton;
    // The right button is the primary action button (else a round one).
    bool rightIsPrimaryAction = false;
    std::string notice;
};

// The compact capsule's size for a state.
OverlaySize compactPanelSize(std::string_view state, std::string_view text, std::string_view actionLabel,
                             std::string_view microphoneLabel);
// The result capsule's size from the main screen's visible width, if any.
OverlaySize resultPanelSize(std::optional<double> mainScreenVisibleWidth);
std::string compactTitle(std::string_view state, std::string_view fallback);
// "01:15 · 麦克风 · USB" and the like, or the subtitle.
std::string compactSecondLine(const OverlayArguments& arguments);

OverlayPresentation presentOverlay(const OverlayArguments& arguments, std::optional<double> mainScreenVisibleWidth);

// Where the parts of a capsule's row go, in points from its left edge.
struct RowLayout {
    double leftButtonX = 0;
    double textX = 0;
    double textWidth = 0;
    double rightButtonX = 0;
    friend bool operator==(const RowLayout&, const RowLayout&) = default;
};

// The compact row: 12 in from both ends, spacing 10, the text at least 120
// wide unless that would run it under the right button.
RowLayout compactRowLayout(double panelWidth, double rightButtonWidth);
// The result row: 10 in from both ends, the text 10 after the close button
// and 12 before the copy button.
RowLayout resultRowLayout(double panelWidth);

// The notice capsule: its width from the notice's measured width, and height.
inline constexpr double kNoticeHeight = 34;
double noticeWidth(double measuredTextWidth);

}  // namespace orvane::host
