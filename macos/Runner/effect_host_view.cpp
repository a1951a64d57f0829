// Painting the backdrop and laying out the hosted view.
#include "macos/Runner/effect_host_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvane::host {
namespace {

// The system's window background and the glass's tint over it.
constexpr QRgb kWindowBackground = 0xFFECECEC;
constexpr double kGlassTintAlpha = 0.12;
constexpr double kGlassCornerRadius = 18.0;

}  // namespace

EffectHostView::EffectHostView(EffectKind kind, QWidget& content) : kind_(kind) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(&content);
}

void EffectHostView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor::fromRgba(kWindowBackground));
    if (kind_ == EffectKind::glass) {
        QColor tint = QColor::fromRgba(kWindowBackground).lighter(110);
        tint.setAlphaF(kGlassTintAlpha);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kGlassCornerRadius, kGlassCornerRadius);
        painter.fillPath(path, tint);
    }
}

}  // namespace orvane::host
