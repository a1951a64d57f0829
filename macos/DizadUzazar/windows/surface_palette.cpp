// The shared background of the panel and the badge.
#include "macos/DizadUzazar/windows/surface_palette.h"

#include <QPainterPath>

namespace orvane::ime {

SurfacePalette SurfacePalette::of(const QPalette& palette) {
    SurfacePalette colors;
    colors.background = palette.color(QPalette::Window);
    colors.background.setAlphaF(0.94f);
    colors.separator = palette.color(QPalette::Mid);
    colors.separator.setAlphaF(0.4f);
    colors.label = palette.color(QPalette::WindowText);
    colors.secondary = palette.color(QPalette::PlaceholderText);
    return colors;
}

void paintSurfaceBackground(QPainter& painter, const QRectF& bounds, const SurfacePalette& colors) {
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // Corner radius 8; the 0.5 border sits inside the bounds.
    outline.addRoundedRect(bounds.adjusted(0.25, 0.25, -0.25, -0.25), 8, 8);
    painter.fillPath(outline, colors.background);
    painter.setPen(QPen(colors.separator, 0.5));
    painter.drawPath(outline);
}

}  // namespace orvane::ime
