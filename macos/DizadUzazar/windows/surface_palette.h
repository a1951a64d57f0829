// The colours the input method's windows paint with, from the application's
// palette, so a dark palette gives a dark panel. A flat translucent
// background stands in for the system's blurred popover material.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QRectF>

namespace orvane::ime {

struct SurfacePalette {
    QColor background;  // translucent
    QColor separator;   // the border, at alpha 0.4
    QColor label;       // primary text
    QColor secondary;   // labels 1 to 9, the chevron, the card's detail

    static SurfacePalette of(const QPalette& palette);
};

// The highlighted candidate's background: (75/255, 124/255, 1.0).
inline QColor selectedColor() { return QColor::fromRgbF(75.0f / 255.0f, 124.0f / 255.0f, 1.0f, 1.0f); }

// The rounded, bordered background every surface draws first.
void paintSurfaceBackground(QPainter& painter, const QRectF& bounds, const SurfacePalette& colors);

}  // namespace orvane::ime
