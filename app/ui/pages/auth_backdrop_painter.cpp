// Painting the sign-in backdrop.
#include "app/ui/pages/auth_backdrop_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace orvane::app::ui {

// Paints a vertical gradient, then three translucent bands, then five sound wave bars on top. The
// bars' geometry is a free function of the item's size, so it can be worked out without a painter.
// Setting the dark flag schedules a repaint, and paint() picks its colours from that flag each
// time.
std::array<QRectF, 5> authBackdropWaveBars(QSizeF size) {
    constexpr qreal kBarWidth = 8;
    constexpr qreal kGap = 9;
    constexpr std::array<qreal, 5> kHeights{22, 46, 30, 58, 26};
    const qreal right = size.width() - 48;
    const qreal middle = 92;
    std::array<QRectF, 5> bars;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // In an item 1000 wide, right is 952, so the first bar starts at 867 and the last at 935,
        // ending at 943. The unsigned difference stays between 5 and 1 and cannot wrap.
        const qreal x = right - static_cast<qreal>(bars.size() - i) * (kBarWidth + kGap);
        // Bars are centred on y = 92: the first, 22 high, runs from 81 to 103.
        bars[i] = QRectF(x, middle - kHeights[i] / 2, kBarWidth, kHeights[i]);
    }
    return bars;
}

AuthBackdropPainter::AuthBackdropPainter(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void AuthBackdropPainter::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    update();
    emit darkChanged();
}

// A gently curved band across the whole width.
void AuthBackdropPainter::paintBand(QPainter& painter, qreal centreY, qreal thickness, const QColor& colour) const {
    const qreal w = width();
    QPainterPath band;
    // At the left edge centreY is the band's upper side, not its middle: a thickness of 60 covers
    // centreY to centreY + 60 there, and centreY - 24 to centreY + 36 at the right.
    band.moveTo(0, centreY);
    band.cubicTo(w * 0.3, centreY - thickness, w * 0.65, centreY + thickness, w, centreY - thickness * 0.4);
    band.lineTo(w, centreY + thickness * 0.6);
    // The lower edge runs back from right to left with the upper edge's control points moved down
    // by the thickness, which keeps the band equally deep along its width.
    band.cubicTo(w * 0.65, centreY + thickness * 2, w * 0.3, centreY, 0, centreY + thickness);
    band.closeSubpath();
    painter.fillPath(band, colour);
}

void AuthBackdropPainter::paint(QPainter* painter) {
    const qreal h = height();
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, dark_ ? QColor(0x12, 0x18, 0x28) : QColor(0xE4, 0xEE, 0xFF));
    gradient.setColorAt(0.5, dark_ ? QColor(0x0F, 0x11, 0x17) : QColor(0xF8, 0xFB, 0xFF));
    gradient.setColorAt(1, dark_ ? QColor(0x0E, 0x1C, 0x1D) : QColor(0xE2, 0xF6, 0xF2));
    painter->fillRect(boundingRect(), gradient);

    painter->setRenderHint(QPainter::Antialiasing);
    const QColor band = dark_ ? QColor(255, 255, 255, 10) : QColor(75, 124, 255, 16);
    // The first two bands follow the height and the last keeps 40 from the bottom: at a height of
    // 800 they start at 112, 528 and 760.
    paintBand(*painter, h * 0.14, 60, band);
    paintBand(*painter, h * 0.66, 80, dark_ ? QColor(45, 212, 191, 10) : QColor(45, 190, 170, 16));
    paintBand(*painter, h - 40, 50, band);

    painter->setPen(Qt::NoPen);
    painter->setBrush(dark_ ? QColor(91, 156, 255, 40) : QColor(75, 124, 255, 46));
    // A radius of 4 is half the bar's width of 8, so the ends are full half circles.
    for (const QRectF& bar : authBackdropWaveBars(size())) painter->drawRoundedRect(bar, 4, 4);
}

}  // namespace orvane::app::ui
