// Painting the badge and putting it at the place the indicator chose.
#include "macos/DizadUzazar/windows/qt_language_badge_window.h"

#include <QPainter>

#include "macos/DizadUzazar/windows/surface_fonts.h"
#include "macos/DizadUzazar/windows/surface_palette.h"

namespace orvane::ime {
namespace {

// Paints a short text on a small translucent window and puts that window at a given screen point.
// Showing the badge stores the text in the surface, turns the y-up origin into top-left
// coordinates, then sets the geometry, asks for a repaint and shows the window. The surface reads
// its text when it paints.
class BadgeSurface final : public QWidget {
public:
    BadgeSurface() {
        // The flags and the attributes after them leave keyboard focus and mouse input with the
        // window underneath, so showing the badge does not interrupt typing.
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                       Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                       Qt::BypassWindowManagerHint);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        resize(static_cast<int>(LanguageBadgeWindow::kWidth), static_cast<int>(LanguageBadgeWindow::kHeight));
    }

    QString text;

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        const SurfacePalette colors = SurfacePalette::of(palette());
        paintSurfaceBackground(painter, rect(), colors);
        painter.setFont(surfaceFont(18, QFont::Medium));
        // The label rectangle below is flipped to Qt's y-down axis: in a height of 40 its top is
        // 40 - 8 - 25 = 7.
        painter.setPen(colors.label);
        // The label's frame (0, 8, 48, 25) in y-up content points.
        painter.drawText(QRectF(0, LanguageBadgeWindow::kHeight - 8 - 25, LanguageBadgeWindow::kWidth, 25),
                         Qt::AlignCenter, text);
    }
};

}  // namespace

QtLanguageBadgeWindow::QtLanguageBadgeWindow(const screens::Screens& screens)
    : screens_(screens), badge_(std::make_unique<BadgeSurface>()) {}

QtLanguageBadgeWindow::~QtLanguageBadgeWindow() = default;

void QtLanguageBadgeWindow::showBadge(const std::string& text, const std::string& accessibleName,
                                      events::ScreenPoint origin) {
    // The cast holds because only the constructor sets badge_, and it makes a BadgeSurface.
    auto& badge = static_cast<BadgeSurface&>(*badge_);
    badge.text = QString::fromStdString(text);
    badge.setAccessibleName(QString::fromStdString(accessibleName));
    const screens::Rect onScreen = screens::toTopLeftOrigin({origin.x, origin.y, kWidth, kHeight},
                                                         screens::primaryHeight(screens_.screens()));
    badge.setGeometry(QRectF(onScreen.x, onScreen.y, kWidth, kHeight).toRect());
    // A badge that is already visible at the same place would not repaint by itself when only its
    // text changes.
    badge.update();
    badge.show();
}

void QtLanguageBadgeWindow::hideBadge() { badge_->hide(); }

// Hiding does not clear the text, so this still gives the last one shown.
QString QtLanguageBadgeWindow::text() const { return static_cast<const BadgeSurface&>(*badge_).text; }

}  // namespace orvane::ime
