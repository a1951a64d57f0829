// Deferred resumption of the waiters of an abandoned SharedPromise.
#include "base/qt/shared_promise.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace orvane::base::detail {

void resumeAbandonedWaiters(std::vector<std::coroutine_handle<>> waiters) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        // Without an event loop nothing could resume them later; now is the
        // only moment left.
        for (const std::coroutine_handle<> waiter : waiters) waiter.resume();
        return;
    }
    QMetaObject::invokeMethod(
        application,
        [waiters = std::move(waiters)]() {
            for (const std::coroutine_handle<> waiter : waiters) waiter.resume();
        },
        Qt::QueuedConnection);
}

}  // namespace orvane::base::detail
