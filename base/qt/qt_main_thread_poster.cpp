// Queued calls onto the main thread's event loop.
#include "base/qt/qt_main_thread_poster.h"

#include <utility>

#include <QMetaObject>

namespace orvane::base {

QtMainThreadPoster::QtMainThreadPoster() : context_(std::make_unique<QObject>()) {}

QtMainThreadPoster::~QtMainThreadPoster() = default;

void QtMainThreadPoster::post(Task task) {
    // A queued call on the context object runs on the thread the object lives
    // on, and Qt drops it when the object is gone first.
    QMetaObject::invokeMethod(context_.get(), std::move(task), Qt::QueuedConnection);
}

}  // namespace orvane::base
