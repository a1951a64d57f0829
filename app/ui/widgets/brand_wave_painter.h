// The brand mark's five vertical strokes, painted.
#pragma once

#include <QLineF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace orvane::app::ui {

inline constexpr qreal kBrandWaveStrokeWidth = 3.2;
inline constexpr QRgb kBrandWaveTopColour = 0xFF7FA2FF;
inline constexpr QRgb kBrandWaveBottomColour = 0xFF2F6DF0;

// The strokes' centre lines in a square of `size` points with its top left at
// the origin: at 0.18, 0.32, 0.46, 0.60 and 0.74 of the width, centred
// vertically, 14, 25, 34, 23 and 15 points long whatever the size (so in a
// square smaller than 34 the middle one reaches past the edges).
std::array<QLineF, 5> brandWaveStrokes(qreal size);

// Paints the strokes of a `markSize` square centred in the item, which is
// made large enough (implicit size) that strokes reaching past the square
// are not cut off. The gradient runs from the square's top to its bottom.
//
// Thread use: the GUI thread (painting on the render thread, as Qt does).
class BrandWavePainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal markSize READ markSize WRITE setMarkSize NOTIFY markSizeChanged)

public:
    explicit BrandWavePainter(QQuickItem* parent = nullptr);

    qreal markSize() const { return markSize_; }
    void setMarkSize(qreal size);

    void paint(QPainter* painter) override;

signals:
    void markSizeChanged();

private:
    qreal markSize_ = 0;
};

}  // namespace orvane::app::ui
