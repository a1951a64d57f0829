// The desktop brand panel's ground: a blue diagonal gradient with its left
// corners rounded like the card's, and two large soft white glows reaching
// past its edges.
#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

// Thread use: the GUI thread (painting on the render thread, as Qt does).
class AuthBrandPanelPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)

public:
    explicit AuthBrandPanelPainter(QQuickItem* parent = nullptr);

    bool dark() const { return dark_; }
    void setDark(bool dark);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);

    void paint(QPainter* painter) override;

signals:
    void darkChanged();
    void cornerRadiusChanged();

private:
    bool dark_ = false;
    qreal cornerRadius_ = 0;
};

}  // namespace orvane::app::ui
