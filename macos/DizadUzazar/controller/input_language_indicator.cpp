// The badge's placement, its timed dismissal and its hides.
#include "macos/DizadUzazar/controller/input_language_indicator.h"

#include <algorithm>

namespace orvane::ime {
namespace {

// A caret is often zero wide: give it a hair of width so it can meet a screen.
bool meetsScreen(const ScreenRect& caret, const ScreenRect& frame) {
    const ScreenRect probe{caret.x, caret.y, std::max(caret.width, 1e-6), std::max(caret.height, 1e-6)};
    return screens::intersects(probe, frame);
}

}  // namespace

std::optional<events::ScreenPoint> languageBadgeOrigin(const ScreenRect& caret, const screens::Screens& screens) {
    std::optional<screens::Screen> screen;
    for (const screens::Screen& candidate : screens.screens()) {
        if (meetsScreen(caret, candidate.frame)) {
            screen = candidate;
            break;
        }
    }
    if (!screen) screen = screens.mainScreen();
    if (!screen) return std::nullopt;
    constexpr double w = LanguageBadgeWindow::kWidth;
    constexpr double h = LanguageBadgeWindow::kHeight;
    const ScreenRect& visible = screen->visibleFrame;
    double x = caret.x;
    double y = caret.y - h - 6;
    if (visible.y > y) y = caret.y + caret.height + 6;
    x = std::max(x, visible.x + 4);
    y = std::max(y, visible.y + 4);
    // The upper bounds last: they win when the bounds cross.
    x = std::min(x, visible.x + visible.width - w - 4);
    y = std::min(y, visible.y + visible.height - h - 4);
    return events::ScreenPoint{x, y};
}

InputLanguageIndicator::InputLanguageIndicator(base::Scheduler& scheduler, const screens::Screens& screens,
                                               workspace::ApplicationWindows& applicationWindows, LanguageBadgeWindow& window)
    : scheduler_(scheduler), screens_(screens), window_(window) {
    // The observation is a member: the notice cannot outlive the indicator.
    deactivationObservation_ = applicationWindows.observeApplicationDeactivation([this] { hide(); });
}

InputLanguageIndicator::~InputLanguageIndicator() {
    deactivationObservation_.reset();
    dismissal_.cancel();
    window_.hideBadge();
}

void InputLanguageIndicator::show(Mode mode, const ScreenRect& caret, ControllerId owner) {
    hide();
    owner_ = owner;
    shownMode_ = mode;
    const bool english = mode == Mode::english;
    const auto origin = languageBadgeOrigin(caret, screens_);
    if (!origin) return;  // no screen: the badge stays hidden, the owner is kept
    window_.showBadge(english ? "英" : "中", english ? "英文输入" : "中文输入", *origin);
    dismissal_ = scheduler_.scheduleOnce(kShowDuration, [this, revision = revision_] { dismissIfStill(revision); });
}

void InputLanguageIndicator::hide() {
    ++revision_;
    dismissal_.cancel();
    owner_.reset();
    shownMode_.reset();
    window_.hideBadge();
}

void InputLanguageIndicator::dismissIfStill(std::uint64_t revision) {
    if (revision == revision_) hide();
}

}  // namespace orvane::ime
