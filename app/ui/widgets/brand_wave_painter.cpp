// The brand mark's geometry and its painting.
#include "app/ui/widgets/brand_wave_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace orvane::app::ui {
namespace {

struct StrokePlacement {
    qreal across;  // of the width
    qreal length;  // points
};

constexpr std::array<StrokePlacement, 5> kStrokes{{{0.18, 14}, {0.32, 25}, {0.46, 34}, {0.60, 23}, {0.74, 15}}};

// Room around the square that the longest stroke and its round caps need.
qreal overhang(qreal size) {
    const qreal reach = std::max_element(kStrokes.begin(), kStrokes.end(), [](auto a, auto b) {
                            return a.length < b.length;
                        })->length + kBrandWaveStrokeWidth;
    return std::max<qreal>(0, (reach - size) / 2);
}

}  // namespace

std::array<QLineF, 5> brandWaveStrokes(qreal size) {
    std::array<QLineF, 5> lines;
    const qreal middle = size / 2;
    for (std::size_t i = 0; i < kStrokes.size(); ++i) {
        const qreal x = kStrokes[i].across * size;
        lines[i] = QLineF(x, middle - kStrokes[i].length / 2, x, middle + kStrokes[i].length / 2);
    }
    return lines;
}

BrandWavePainter::BrandWavePainter(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void BrandWavePainter::setMarkSize(qreal size) {
    if (qFuzzyCompare(size, markSize_)) return;
    markSize_ = size;
    const qreal side = size + 2 * overhang(size);
    setImplicitSize(side, side);
    update();
    emit markSizeChanged();
}

void BrandWavePainter::paint(QPainter* painter) {
    // The square sits in the middle of the item, whatever size the item was given.
    const QPointF squareOrigin((width() - markSize_) / 2, (height() - markSize_) / 2);
    QLinearGradient gradient(squareOrigin, squareOrigin + QPointF(0, markSize_));
    gradient.setColorAt(0, QColor::fromRgba(kBrandWaveTopColour));
    gradient.setColorAt(1, QColor::fromRgba(kBrandWaveBottomColour));
    QPen pen(QBrush(gradient), kBrandWaveStrokeWidth, Qt::SolidLine, Qt::RoundCap);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    for (const QLineF& stroke : brandWaveStrokes(markSize_)) painter->drawLine(stroke.translated(squareOrigin));
}

}  // namespace orvane::app::ui
