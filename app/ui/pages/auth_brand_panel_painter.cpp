// Painting the brand panel's gradient and glows.
#include "app/ui/pages/auth_brand_panel_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace orvane::app::ui {
namespace {

// Rounded on the left only: the right edge meets the form panel.
QPainterPath leftRoundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.moveTo(rect.right(), rect.top());
    path.lineTo(rect.left() + radius, rect.top());
    // Qt measures arc angles anticlockwise from three o'clock, so this goes from the top of the
    // circle to its left side. With a radius of 20 at the origin, it joins (20, 0) to (0, 20).
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * radius, 2 * radius), 90, 90);
    path.lineTo(rect.left(), rect.bottom() - radius);
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * radius, 2 * radius, 2 * radius), 180, 90);
    path.lineTo(rect.right(), rect.bottom());
    path.closeSubpath();
    return path;
}

}  // namespace

AuthBrandPanelPainter::AuthBrandPanelPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void AuthBrandPanelPainter::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    update();
    emit darkChanged();
}

void AuthBrandPanelPainter::setCornerRadius(qreal radius) {
    // The comparison is relative, so against the initial radius of 0 only an exact 0 counts as
    // unchanged.
    if (qFuzzyCompare(radius, cornerRadius_)) return;
    cornerRadius_ = radius;
    update();
    emit cornerRadiusChanged();
}

void AuthBrandPanelPainter::paint(QPainter* painter) {
    const QRectF area = boundingRect();
    painter->setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so the gradient gets the rounded corners and the glows are cut
    // off at the panel's edge.
    painter->setClipPath(leftRoundedRect(area, cornerRadius_));
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, dark_ ? QColor(0x2A, 0x4F, 0xB8) : QColor(0x5B, 0x8A, 0xFF));
    gradient.setColorAt(1, dark_ ? QColor(0x1B, 0x33, 0x7A) : QColor(0x2F, 0x5D, 0xE0));
    painter->fillRect(area, gradient);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(255, 255, 255, 20));
    // The glows keep a fixed size and hang on opposite corners. In a panel of 400 by 600, this one
    // spans x 250 to 480 and y -80 to 150, and the next x -110 to 170 and y 430 to 710.
    painter->drawEllipse(QRectF(area.right() - 150, area.top() - 80, 230, 230));
    painter->drawEllipse(QRectF(area.left() - 110, area.bottom() - 170, 280, 280));
}

}  // namespace orvane::app::ui
