// Taps outside the focused field take the keyboard focus away.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace orvane::app::ui {

// Watches every press in its area without accepting it (what is below gets
// it as if the region were not there). On a press, when an item holds the
// active focus, the press is not in the keyboard area and not inside that
// item, the focus is taken away after the next frame, if the same item still
// holds it then.
//
// Thread use: the GUI thread.
class KeyboardDismissRegion : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Presses this far from the window's bottom edge are in the keyboard area
    // and keep the focus; 0 means no keyboard area.
    Q_PROPERTY(qreal keyboardAreaHeight READ keyboardAreaHeight WRITE setKeyboardAreaHeight NOTIFY
                   keyboardAreaHeightChanged)
    // Every press counts as in the keyboard area (a platform with its own
    // on-screen keyboard).
    Q_PROPERTY(bool wholeWindowIsKeyboardArea READ wholeWindowIsKeyboardArea WRITE setWholeWindowIsKeyboardArea
                   NOTIFY wholeWindowIsKeyboardAreaChanged)

public:
    explicit KeyboardDismissRegion(QQuickItem* parent = nullptr);

    qreal keyboardAreaHeight() const { return keyboardAreaHeight_; }
    void setKeyboardAreaHeight(qreal height);
    bool wholeWindowIsKeyboardArea() const { return wholeWindowIsKeyboardArea_; }
    void setWholeWindowIsKeyboardArea(bool whole);

    // Whether a press at `windowPosition` keeps the focus as a keyboard tap.
    bool isInKeyboardArea(QPointF windowPosition) const;

signals:
    void keyboardAreaHeightChanged();
    void wholeWindowIsKeyboardAreaChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow(QQuickWindow* window);
    void observePress(QPointF windowPosition);

    qreal keyboardAreaHeight_ = 0;
    bool wholeWindowIsKeyboardArea_ = false;
    QPointer<QQuickWindow> window_;
};

}  // namespace orvane::app::ui
