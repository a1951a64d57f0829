// Observing presses on the window and dropping the focus after the frame.
#include "app/ui/widgets/keyboard_dismiss_region.h"

#include "app/ui/next_frame.h"

#include <QMouseEvent>
#include <QTouchEvent>

namespace orvane::app::ui {

// Filters the events of whichever window holds the item and takes the focus from a field when a
// press lands elsewhere. watchWindow moves the filter along with the item, eventFilter picks out
// the presses, and observePress decides whether one should end the focus.
KeyboardDismissRegion::KeyboardDismissRegion(QQuickItem* parent) : QQuickItem(parent) {
    connect(this, &QQuickItem::windowChanged, this, &KeyboardDismissRegion::watchWindow);
}

void KeyboardDismissRegion::setKeyboardAreaHeight(qreal height) {
    if (qFuzzyCompare(height, keyboardAreaHeight_)) return;
    keyboardAreaHeight_ = height;
    emit keyboardAreaHeightChanged();
}

void KeyboardDismissRegion::setWholeWindowIsKeyboardArea(bool whole) {
    if (whole == wholeWindowIsKeyboardArea_) return;
    wholeWindowIsKeyboardArea_ = whole;
    emit wholeWindowIsKeyboardAreaChanged();
}

bool KeyboardDismissRegion::isInKeyboardArea(QPointF windowPosition) const {
    if (wholeWindowIsKeyboardArea_) return true;
    if (keyboardAreaHeight_ <= 0 || window_ == nullptr) return false;
    // With a window 800 high and a keyboard area of 300, a press at y 500 is in the area and one
    // at 499 is not.
    return windowPosition.y() >= window_->height() - keyboardAreaHeight_;
}

void KeyboardDismissRegion::watchWindow(QQuickWindow* window) {
    // Without this, a region moved to another window would still be sent the old window's events.
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window != nullptr) window->installEventFilter(this);
}

// The window sees presses before any item: the focus is still what it was
// before this press moved it.
bool KeyboardDismissRegion::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        observePress(static_cast<QMouseEvent*>(event)->scenePosition());
    } else if (event->type() == QEvent::TouchBegin) {
        const auto* touch = static_cast<QTouchEvent*>(event);
        // Only the first point of a touch is judged.
        if (!touch->points().isEmpty()) observePress(touch->points().first().scenePosition());
    }
    return false;
}

void KeyboardDismissRegion::observePress(QPointF windowPosition) {
    // contains() expects the item's own coordinates, while the press comes in the scene's.
    if (!isVisible() || !contains(mapFromScene(windowPosition))) return;
    QQuickItem* focused = window_->activeFocusItem();
    // The content item is the window's root, not a field, so its holding the focus leaves nothing
    // to dismiss.
    if (focused == nullptr || focused == window_->contentItem() || !focused->hasActiveFocus()) return;
    if (isInKeyboardArea(windowPosition)) return;
    // The item's box: a text input's boundingRect() is only its text.
    if (focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height())).contains(windowPosition)) return;
    // By the time this runs the field may be deleted, which empties holder, or the press may have
    // focused another item, which must keep its focus.
    afterNextFrame(*window_, *this, [this, holder = QPointer<QQuickItem>(focused)] {
            if (holder && window_ && window_->activeFocusItem() == holder) holder->setFocus(false);
    });
}

}  // namespace orvane::app::ui
