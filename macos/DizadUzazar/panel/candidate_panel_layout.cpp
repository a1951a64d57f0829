// The candidate panel's layout, column widths and placement.
#include "macos/DizadUzazar/panel/candidate_panel_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace orvane::ime {
namespace {

using M = CandidatePanelMeasures;
// Turns a panel state, text widths and screen frames into plain numbers for the window to draw.
// layoutCandidatePanel picks the visible slice of the list, has candidateColumnWidths size the
// columns, then derives the panel's size and each button's frame from those widths.
// candidatePanelScreenWidth supplies the width limit and placeCandidatePanel takes the finished
// size, so the width lookup comes before the layout and the placement after it. Nothing is kept
// between calls.
constexpr int kPageSize = CandidatePanelState::kPageSize;
constexpr int kExpandableCount = 10;
constexpr int kGridCount = 45;

// Tests only the anchor's lower-left corner; when frames overlap, the first screen in the list
// wins.
std::optional<screens::Screen> screenContaining(const ScreenRect& anchor, const screens::Screens& screens) {
    for (const screens::Screen& screen : screens.screens()) {
        if (screens::containsPoint(screen.visibleFrame, anchor.x, anchor.y)) return screen;
    }
    return std::nullopt;
}

int candidateCount(const CandidatePanelState& state) { return static_cast<int>(state.candidates.size()); }

// Relative to the current page, not the visible slice: on page 1, index 9 gives 0 and index 3
// gives -6.
int displayIndexOf(const CandidatePanelState& state, int index) { return index - kPageSize * state.pageIndex; }

std::string labelFor(int displayIndex) {
    if (displayIndex < 0 || displayIndex >= kPageSize) return {};
    return std::to_string(displayIndex + 1) + " ";
}

// Only the current page's candidates have a number in their name, matching the labels drawn.
std::string accessibleNameFor(int displayIndex, const std::string& text) {
    if (displayIndex < 0 || displayIndex >= kPageSize) return "候选词：" + text;
    return "候选词 " + std::to_string(displayIndex + 1) + "：" + text;
}

}  // namespace

double candidatePanelScreenWidth(const ScreenRect& anchor, const screens::Screens& screens) {
    if (const auto screen = screenContaining(anchor, screens)) return screen->visibleFrame.width;
    if (const auto main = screens.mainScreen()) return main->visibleFrame.width;
    return M::kWidthCap;
}

// The range firstIndex to firstIndex + visibleCount must lie within the list, and columnCount must
// cover min(visibleCount, 9), or the at() calls throw.
std::vector<double> candidateColumnWidths(const CandidatePanelState& state, int firstIndex, int visibleCount,
                                          int columnCount, const CandidateTextMeasure& measure,
                                          double screenWidth) {
    if (columnCount < 1) return {};
    std::vector<double> widths(static_cast<std::size_t>(columnCount), M::kMinimumColumn);
    for (int i = 0; i < visibleCount; ++i) {
        const int index = firstIndex + i;
        const std::string label = labelFor(displayIndexOf(state, index));
        const double labelWidth = label.empty() ? 0 : measure.labelWidth(label);
        // Rounding up keeps a column from ending a fraction of a point narrower than its text.
        const double needed = std::max(
            std::ceil(labelWidth + measure.candidateWidth(state.candidates.at(static_cast<std::size_t>(index))) +
                      M::kTextPadding),
            M::kMinimumColumn);
        // Rows share their columns, so candidates 0, 9 and 18 of the slice compete for column 0
        // and the widest sets it.
        double& column = widths.at(static_cast<std::size_t>(i % kPageSize));
        column = std::max(column, needed);
    }
    const bool expandable = candidateCount(state) >= kExpandableCount;
    // The 36 is both margins plus the disclosure button (2 * 4 + 28), the 8 the margins alone;
    // layoutCandidatePanel adds the same amounts back, so these must change together.
    const double available = std::max(
        std::min(screenWidth - M::kScreenMargin, M::kWidthCap) - (expandable ? 36.0 : 8.0), M::kMinimumColumn);
    double excess = std::accumulate(widths.begin(), widths.end(), 0.0) - available;
    // Stopping at column 1 keeps the unsigned counter from wrapping and saves the first column for
    // last. Widths 100, 80, 60 with 200 available have an excess of 40: the last gives 20, the
    // second 20, leaving 100, 60, 40.
    for (std::size_t column = widths.size() - 1; column >= 1 && excess > 0; --column) {
        const double given = std::min(excess, std::max(widths[column] - M::kMinimumColumn, 0.0));
        widths[column] -= given;
        excess -= given;
    }
    // Whatever excess is left once the first column reaches its minimum stays, so nine columns
    // never take less than 360.
    if (excess > 0) widths[0] = std::max(widths[0] - excess, M::kMinimumColumn);
    return widths;
}

std::string disclosureTooltip(const CandidatePanelState& state) {
    return std::string(state.expanded ? "收起候选词（第 " : "展开更多候选词（第 ") +
           std::to_string(state.pageIndex + 1) + "/" + std::to_string(state.pageCount()) +
           " 页，- 上一页，+ 或 = 下一页）";
}

CandidatePanelLayout layoutCandidatePanel(const CandidatePanelState& state, const CandidateTextMeasure& measure,
                                          double screenWidth) {
    const int n = candidateCount(state);
    CandidatePanelLayout layout;
    // Expanded, the grid starts one page above the current one, so the
    // labelled page is its first or second row.
    layout.firstIndex = state.expanded ? std::max(state.pageIndex - 1, 0) * kPageSize : state.pageIndex * kPageSize;
    // With 50 candidates, expanded on page 3, the slice starts at 18 and holds 32, which makes 4
    // rows.
    layout.visibleCount = std::max(std::min(n - layout.firstIndex, state.expanded ? kGridCount : kPageSize), 0);
    layout.rows = std::max((layout.visibleCount + kPageSize - 1) / kPageSize, 1);
    layout.columns = std::min(layout.visibleCount, kPageSize);
    layout.columnWidths = candidateColumnWidths(state, layout.firstIndex, layout.visibleCount, layout.columns,
                                                measure, screenWidth);
    const bool expandable = n >= kExpandableCount;
    layout.width = std::accumulate(layout.columnWidths.begin(), layout.columnWidths.end(), 0.0) + 2 * M::kMargin +
                   (expandable ? M::kDisclosureWidth : 0.0);
    layout.height = M::kRowPitch * layout.rows + M::kMargin;
    for (int i = 0; i < layout.visibleCount; ++i) {
        const int row = i / kPageSize;
        const int column = i % kPageSize;
        CandidateButtonLayout button;
        button.index = layout.firstIndex + i;
        button.displayIndex = displayIndexOf(state, button.index);
        button.label = labelFor(button.displayIndex);
        button.text = state.candidates.at(static_cast<std::size_t>(button.index));
        button.accessibleName = accessibleNameFor(button.displayIndex, button.text);
        const double x = M::kMargin + std::accumulate(layout.columnWidths.begin(),
                                                      layout.columnWidths.begin() + column, 0.0);
        // Rows count down from the top because y points upward: with three rows the height is 94,
        // so the first row sits at 64 and the last at 4.
        button.frame = {x, layout.height - M::kRowPitch * (row + 1), layout.columnWidths.at(static_cast<std::size_t>(column)),
                        M::kButtonHeight};
        button.highlighted = button.index == state.activeCandidateIndex;
        layout.buttons.push_back(std::move(button));
    }
    // Sits in the first row, its right edge 4 short of the panel's.
    if (expandable) layout.disclosureFrame = ScreenRect{layout.width - 32, layout.height - 30, 28, 26};
    layout.disclosureTooltip = disclosureTooltip(state);
    return layout;
}

events::ScreenPoint placeCandidatePanel(double width, double height, const ScreenRect& anchor,
                                        const screens::Screens& screens) {
    ScreenRect screen;
    if (const auto main = screens.mainScreen()) screen = main->visibleFrame;
    if (const auto containing = screenContaining(anchor, screens)) screen = containing->visibleFrame;
    double x = anchor.x;
    double y = anchor.y - 4 - height;
    // Below the visible frame, the panel flips above the caret; the clamp that follows may still
    // move it over the caret when neither side has room.
    if (y < screen.y) y = anchor.y + anchor.height + 4;
    // A panel larger than the screen sticks to its left or bottom edge.
    x = std::min(std::max(x, screen.x), std::max(screen.x, screen.x + screen.width - width));
    y = std::min(std::max(y, screen.y), std::max(screen.y, screen.y + screen.height - height));
    return {x, y};
}

}  // namespace orvane::ime
