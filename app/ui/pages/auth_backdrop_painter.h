// The sign-in pages' backdrop: a soft vertical gradient, three translucent
// bands across the window and a stylised sound wave near the top right.
#pragma once

#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace orvane::app::ui {

// The five rounded bars of the sound wave in an item of `size`: near the top
// right, alternating short and tall.
std::array<QRectF, 5> authBackdropWaveBars(QSizeF size);

// Decoration only: paints when its size or brightness changes.
//
// Thread use: the GUI thread (painting on the render thread, as Qt does).
class AuthBackdropPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)

public:
    explicit AuthBackdropPainter(QQuickItem* parent = nullptr);

    bool dark() const { return dark_; }
    void setDark(bool dark);

    void paint(QPainter* painter) override;

signals:
    void darkChanged();

private:
    void paintBand(QPainter& painter, qreal centreY, qreal thickness, const QColor& colour) const;

    bool dark_ = false;
};

}  // namespace orvane::app::ui
