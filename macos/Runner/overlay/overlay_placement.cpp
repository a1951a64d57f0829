// Placing the capsules.
#include "macos/Runner/overlay/overlay_placement.h"

#include <algorithm>

namespace orvane::host {
namespace {

// Works out capsule frames with y growing upwards, so adding to y moves a capsule up the screen.
// The main panel's frame is the input for the notice's frame. OverlayPanels expects y-down frames,
// so these must be converted before they are drawn.
constexpr double kBottomMargin = 38;
constexpr double kSideAllowance = 48;
constexpr double kNoticeGap = 8;
constexpr double kNoticeInset = 16;

}  // namespace

std::optional<screens::Screen> overlayScreen(const screens::Screens& screens, events::ScreenPoint mouse) {
    const std::vector<screens::Screen> all = screens.screens();
    for (const screens::Screen& screen : all) {
        if (screens::containsPoint(screen.frame, mouse.x, mouse.y)) return screen;
    }
    if (auto main = screens.mainScreen()) return main;
    if (!all.empty()) return all.front();
    return std::nullopt;
}

screens::Rect mainPanelFrame(const screens::Rect& visibleFrame, OverlaySize size) {
    // A 340 wide capsule keeps its width on a 1440 wide frame; on a 300 wide one it shrinks to
    // 252, leaving 24 on each side.
    const double width = std::min(size.width, visibleFrame.width - kSideAllowance);
    return {visibleFrame.x + (visibleFrame.width - width) / 2, visibleFrame.y + kBottomMargin, width, size.height};
}

screens::Rect noticePanelFrame(const screens::Rect& panel, double width,
                               const std::optional<screens::Rect>& visibleFrame) {
    screens::Rect notice{panel.x + (panel.width - width) / 2, panel.y + panel.height + kNoticeGap, width, kNoticeHeight};
    if (!visibleFrame) return notice;
    const screens::Rect& visible = *visibleFrame;
    // The left limit is applied before the right one, so the right one decides when both cannot
    // hold. For height, a 58 high panel at y 38 puts the notice at 104 unless the top limit lowers
    // it.
    notice.x = std::max(notice.x, visible.x + kNoticeInset);
    notice.x = std::min(notice.x, visible.x + visible.width - kNoticeInset - width);
    notice.y = std::min(notice.y, visible.y + visible.height - kNoticeInset - kNoticeHeight);
    return notice;
}

}  // namespace orvane::host
