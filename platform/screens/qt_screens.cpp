// QScreen's top-left geometry turned into the input method's y-up screens.
#include "platform/screens/qt_screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace orvane::screens {
namespace {

// Flips Qt's screen rectangles into y-up coordinates with the primary screen's height, asking Qt
// afresh on each call and keeping nothing between calls.
Rect fromQt(const QRect& rect, double primaryHeight) {
    return fromTopLeftOrigin(Rect{static_cast<double>(rect.x()), static_cast<double>(rect.y()),
                                  static_cast<double>(rect.width()), static_cast<double>(rect.height())},
                             primaryHeight);
}

Screen screenOf(const QScreen& screen, double primaryHeight) {
    return {fromQt(screen.geometry(), primaryHeight), fromQt(screen.availableGeometry(), primaryHeight)};
}

}  // namespace

std::vector<Screen> QtScreens::screens() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) return {};
    // Every screen is flipped with this one height, not its own, so that all share one origin.
    // With a primary 1080 high, a second screen 1440 high at Qt y 0 lands at 1080 - 0 - 1440 =
    // -360.
    const double height = primary->geometry().height();
    std::vector<Screen> result{screenOf(*primary, height)};
    for (const QScreen* screen : QGuiApplication::screens()) {
        // The primary already stands first, where primaryHeight() expects it, and Qt's list holds
        // it too.
        if (screen != primary) result.push_back(screenOf(*screen, height));
    }
    return result;
}

std::optional<Screen> QtScreens::mainScreen() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) return std::nullopt;
    const QWindow* focused = QGuiApplication::focusWindow();
    const QScreen* main = focused != nullptr && focused->screen() != nullptr ? focused->screen() : primary;
    return screenOf(*main, primary->geometry().height());
}

}  // namespace orvane::screens
