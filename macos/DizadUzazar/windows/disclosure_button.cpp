// The chevron, drawn as two strokes in the secondary label colour.
#include "macos/DizadUzazar/windows/disclosure_button.h"

#include <QPainter>
#include <QPainterPath>

#include "macos/DizadUzazar/windows/surface_palette.h"

namespace orvane::ime {

// Draws a two-stroke chevron whose direction follows one flag, and leaves clicks to its base
// class. It starts collapsed; configure changes the direction and the texts together and asks for
// a repaint, so picture and accessible description stay in step.
DisclosureButton::DisclosureButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    configure(false, QStringLiteral("展开更多候选词"));
}

void DisclosureButton::configure(bool expanded, const QString& tooltip) {
    expanded_ = expanded;
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setAccessibleDescription(expanded ? QStringLiteral("收起候选词") : QStringLiteral("展开候选词"));
    update();
}

void DisclosureButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    constexpr double halfWidth = 5;
    constexpr double halfHeight = 2.75;
    // y grows downwards: collapsed gives a tip of 2.75, so the ends sit 2.75 above the centre and
    // the middle 2.75 below it, pointing down; expanded flips the sign.
    const double tip = expanded_ ? -halfHeight : halfHeight;
    QPainterPath chevron;
    chevron.moveTo(centre.x() - halfWidth, centre.y() - tip);
    chevron.lineTo(centre.x(), centre.y() + tip);
    chevron.lineTo(centre.x() + halfWidth, centre.y() - tip);
    QPen pen(SurfacePalette::of(palette()).secondary, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPath(chevron);
}

}  // namespace orvane::ime
