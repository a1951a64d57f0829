// The capsule window and its painting.
#include "macos/Runner/overlay/overlay_capsule_widget.h"

#include <QPainter>
#include <QPainterPath>

namespace orvane::host {

// Builds a focusless window on which only the capsule and its child widgets are visible: the
// constructor removes the system background, and paintEvent fills the rounded shape with the
// colours that setCapsuleStyle stores.
OverlayCapsuleWidget::OverlayCapsuleWidget(Input input) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                            Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
    // The window flag concerns the windowing system's input, the attribute Qt's own mouse
    // delivery.
    if (input == Input::passesClicksThrough) {
        flags |= Qt::WindowTransparentForInput;
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setWindowFlags(flags);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void OverlayCapsuleWidget::setCapsuleStyle(QColor background, QColor border) {
    background_ = background;
    border_ = border;
    update();
}

void OverlayCapsuleWidget::clearContents() {
    // Deleting a child removes it from the parent's own list, so the loop runs over a separate
    // one.
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) delete child;
}

void OverlayCapsuleWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 wide border inside the widget: 248 by 58 gives a 247 by 57
    // path with radius 28.5.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = area.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(area, radius, radius);
    painter.fillPath(capsule, background_);
    painter.setPen(QPen(border_, 1));
    painter.drawPath(capsule);
}

}  // namespace orvane::host
