// The logo's paths are given with the origin at the bottom left, y upwards;
// the painter's origin is top left, so every point is flipped on the way in.
#include "macos/Runner/status_menu/status_logo.h"

#include <QPainter>
#include <QPainterPath>

namespace orvane::host {
namespace {

// With a height of 18, (5, 15.5) becomes (5, 2.5), close to the top edge.
QPointF flipped(qreal x, qreal y) { return {x, kStatusLogoPoints - y}; }

QPainterPath speechBubble() {
    QPainterPath path;
    path.moveTo(flipped(5, 15.5));
    path.lineTo(flipped(13, 15.5));
    path.cubicTo(flipped(15, 15.5), flipped(16, 14.5), flipped(16, 12.5));
    path.lineTo(flipped(16, 7.5));
    path.cubicTo(flipped(16, 5.5), flipped(15, 4.5), flipped(13, 4.5));
    path.lineTo(flipped(8, 4.5));
    // The bubble's tail: its tip lands at y = 16.2 after the flip, below the body's bottom edge at
    // 13.5.
    path.lineTo(flipped(4, 1.8));
    path.lineTo(flipped(4, 4.7));
    path.cubicTo(flipped(2.6, 5), flipped(2, 6), flipped(2, 7.5));
    path.lineTo(flipped(2, 12.5));
    path.cubicTo(flipped(2, 14.5), flipped(3, 15.5), flipped(5, 15.5));
    path.closeSubpath();
    return path;
}

// Each moveTo opens a new subpath, so the bars stay unconnected. The middle one is 5.6 points
// long, the outer two 3.
QPainterPath bars() {
    QPainterPath path;
    path.moveTo(flipped(5.8, 8.5));
    path.lineTo(flipped(5.8, 11.5));
    path.moveTo(flipped(9, 7.2));
    path.lineTo(flipped(9, 12.8));
    path.moveTo(flipped(12.2, 8.5));
    path.lineTo(flipped(12.2, 11.5));
    return path;
}

}  // namespace

QImage statusLogoImage(qreal scale) {
    const int pixels = qRound(kStatusLogoPoints * scale);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    // Set before the painter opens, so drawing is in points: at scale 2, 18 points cover the 36
    // pixels.
    image.setDevicePixelRatio(scale);
    image.setText(QStringLiteral("Description"), QStringLiteral("Orvane AI 输入法"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1.4, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.drawPath(speechBubble());
    // Round caps lengthen each bar by half the pen's width, 0.75 points, at both ends.
    painter.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(bars());
    painter.end();
    return image;
}

}  // namespace orvane::host
