// The candidate panel's geometry as plain numbers: which candidates show, the
// column widths, the panel's size, every button's frame and text, and where
// the panel stands. The window draws exactly this.
//
// Coordinates: points, y upward; button frames are relative to the panel's
// content (origin bottom left), the panel's origin is in screen coordinates.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/panel/candidate_panel_state.h"
#include "macos/DizadUzazar/panel/screen_rect.h"
#include "platform/events/system_input_state.h"
#include "platform/screens/screens.h"

namespace orvane::ime {

// Text widths in points: the labels 1 to 9 in the index font (11.5 pt), the
// candidates in the candidate font (14 pt). Injected so the maths tests with
// a fixed metric. Thread use: the main thread.
class CandidateTextMeasure {
public:
    virtual ~CandidateTextMeasure() = default;
    virtual double labelWidth(std::string_view label) const = 0;
    virtual double candidateWidth(std::string_view text) const = 0;
};

struct CandidateButtonLayout {
    int index = 0;         // into the whole list
    int displayIndex = 0;  // 0..8 on the current page, negative above it, 9+ below
    std::string label;     // "1 " .. "9 " on the current page, else empty
    std::string text;      // the candidate (also the button's tooltip)
    std::string accessibleName;
    ScreenRect frame;
    bool highlighted = false;

    friend bool operator==(const CandidateButtonLayout&, const CandidateButtonLayout&) = default;
};

struct CandidatePanelLayout {
    int firstIndex = 0;
    int visibleCount = 0;
    int rows = 0;
    int columns = 0;
    std::vector<double> columnWidths;
    double width = 0;
    double height = 0;
    std::vector<CandidateButtonLayout> buttons;
    std::optional<ScreenRect> disclosureFrame;  // none below ten candidates
    std::string disclosureTooltip;              // also its accessible name
};

// Fixed measures of the panel, in points.
struct CandidatePanelMeasures {
    static constexpr double kRowPitch = 30;
    static constexpr double kButtonHeight = 26;
    static constexpr double kMargin = 4;
    static constexpr double kMinimumColumn = 40;
    static constexpr double kTextPadding = 14;
    static constexpr double kDisclosureWidth = 28;
    static constexpr double kWidthCap = 920;
    static constexpr double kScreenMargin = 16;
    static constexpr double kCardWidth = 276;
    static constexpr double kCardHeight = 62;
};

// The width the columns may take: the visible frame of the first screen
// containing the anchor's lower-left corner, else the main screen's, else 920.
double candidatePanelScreenWidth(const ScreenRect& anchor, const screens::Screens& screens);

// Column widths for the visible candidates (needed width, at least 40), shrunk
// from the last column to the second, then the first, never below 40, until
// the panel fits the screen width.
std::vector<double> candidateColumnWidths(const CandidatePanelState& state, int firstIndex, int visibleCount,
                                          int columnCount, const CandidateTextMeasure& measure,
                                          double screenWidth);

// The whole layout of a shown list (the state must hold candidates).
CandidatePanelLayout layoutCandidatePanel(const CandidatePanelState& state, const CandidateTextMeasure& measure,
                                          double screenWidth);

// "展开更多候选词（第 1/2 页，- 上一页，+ 或 = 下一页）" or "收起候选词（第 …".
std::string disclosureTooltip(const CandidatePanelState& state);

// The panel's origin for its size: 4 below the caret, or 4 above it when that
// leaves the screen, clamped into the visible frame of the screen containing
// the anchor's lower-left corner (else the main screen's; (0, 0) without any).
events::ScreenPoint placeCandidatePanel(double width, double height, const ScreenRect& anchor,
                                        const screens::Screens& screens);

}  // namespace orvane::ime
