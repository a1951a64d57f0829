// Feeding the host's own key and mouse events through the taps and monitors.
#include "platform/events/qt_event_source.h"

#include "platform/events/qt_key_codes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace orvane::events {

QtEventSource::QtEventSource(std::function<bool()> trusted) : session_(std::move(trusted)) {
    session_.setApplicationActive(true);  // whatever reaches a window here is in this application
    session_.setRecordsDelivered(false);
    QCoreApplication::instance()->installEventFilter(this);
}

QtEventSource::~QtEventSource() {
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

bool QtEventSource::isApplicationActive() const {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void QtEventSource::closeKeyWindow() {
    if (QWindow* window = QGuiApplication::focusWindow()) window->close();
}

// Judged at the window, the first receiver, so each event is judged once and
// a dropped one reaches no widget.
bool QtEventSource::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWindowType()) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto record = shortcutEventFromQt(static_cast<const QKeyEvent&>(*event));
        return record && session_.inject(*record);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const auto record = otherMouseEventFromQt(static_cast<const QMouseEvent&>(*event));
        return record && session_.inject(*record);
    }
    default:
        return false;
    }
}

}  // namespace orvane::events
