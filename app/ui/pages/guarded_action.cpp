// Running one page action under the busy flag.
#include "app/ui/pages/guarded_action.h"

namespace orvane::app::ui {

// Runs a page's action under a busy flag that refuses a second one, and turns whatever it throws
// into the error message. Signals go out only on real changes.
GuardedAction::GuardedAction(FailureText failureText, QObject* parent)
    : QObject(parent), failureText_(std::move(failureText)) {}

QCoro::Task<> GuardedAction::run(Action action) {
    if (busy_ || !action) co_return;
    const base::LifetimeWatch alive = lifetime_.watch();
    setMessage({}, false);
    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    // The guard may have been destroyed during the wait, so no member is touched before this
    // check.
    if (!alive) co_return;
    if (failure) setMessage(failureText_(failure), true);
    setBusy(false);
}

void GuardedAction::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    emit busyChanged();
}

void GuardedAction::setMessage(const QString& text, bool isError) {
    if (text == message_ && isError == messageIsError_) return;
    message_ = text;
    messageIsError_ = isError;
    emit messageChanged();
}

}  // namespace orvane::app::ui
