// Twelve spokes, the brightest one moving a step at a time.
#include "macos/DizadUzazar/windows/loading_spinner.h"

#include <QPainter>

#include "macos/DizadUzazar/windows/surface_palette.h"

namespace orvane::ime {

// Draws a ring of fading spokes and turns it with a repeating timer. start sets the timer going,
// each tick moves the phase one spoke on and asks for a repaint, and stop cancels the timer but
// keeps the phase, so the next start goes on from there.
LoadingSpinner::LoadingSpinner(base::Scheduler& scheduler, QWidget* parent) : QWidget(parent), scheduler_(scheduler) {}

void LoadingSpinner::start() {
    if (isSpinning()) return;
    // The handle is a member: the timer cannot outlive the spinner.
    turning_ = scheduler_.scheduleRepeating(std::chrono::milliseconds(83), [this] {
        phase_ = (phase_ + 1) % kSpokes;
        update();
    });
}

void LoadingSpinner::stop() { turning_.cancel(); }

void LoadingSpinner::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double outer = std::min(width(), height()) / 2.0 - 1;
    const QColor base = SurfacePalette::of(palette()).secondary;
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        QColor color = base;
        // Steps since this spoke was the brightest: at phase 0, spoke 0 has age 0 and alpha 1,
        // spoke 11 has age 1 and 0.93, and spoke 1 has age 11 and 0.23.
        const int age = (phase_ - spoke + kSpokes) % kSpokes;
        color.setAlphaF(static_cast<float>(1.0 - 0.07 * age));
        QPen pen(color, 2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.save();
        painter.translate(centre);
        painter.rotate(360.0 * spoke / kSpokes);
        painter.drawLine(QPointF(0, -outer * 0.45), QPointF(0, -outer));
        painter.restore();
    }
}

}  // namespace orvane::ime
