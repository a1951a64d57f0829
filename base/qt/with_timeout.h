// Awaiting an operation with a time limit measured on a Scheduler, so virtual
// time drives it in tests.
#pragma once

#include "base/qt/shared_promise.h"
#include "base/scheduler.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <stdexcept>
#include <string>

namespace orvane::base {

// What withTimeout throws when the limit passes first.
class TimeoutError : public std::runtime_error {
public:
    explicit TimeoutError(Microseconds limit)
        : std::runtime_error("timed out after " + std::to_string(limit.count() / 1000) + " ms"), limit_(limit) {}
    Microseconds limit() const { return limit_; }

private:
    Microseconds limit_;
};

namespace detail {

template <typename T>
QCoro::Task<> settleWithOutcome(QCoro::Task<T> operation, std::shared_ptr<SharedPromise<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(operation);
            outcome->setValue();
        } else {
            outcome->setValue(co_await std::move(operation));
        }
    } catch (...) {
        outcome->setException(std::current_exception());
    }
}

}  // namespace detail

// The operation's result (or its exception), or TimeoutError once `limit` has
// passed on `scheduler`, whichever comes first. A task cannot be cancelled: an
// operation that loses the race still runs to its end and its result is
// dropped, so guard what it touches (base/lifetime_guard.h).
//
// Thread use: the scheduler's thread (the main thread).
template <typename T>
QCoro::Task<T> withTimeout(Scheduler& scheduler, Microseconds limit, QCoro::Task<T> operation) {
    auto outcome = std::make_shared<SharedPromise<T>>();
    detail::settleWithOutcome(std::move(operation), outcome);
    // Lives in this frame: once we return, the timer is gone too.
    const TimerHandle timer = scheduler.scheduleOnce(
        limit, [outcome, limit] { outcome->setException(std::make_exception_ptr(TimeoutError(limit))); });
    if constexpr (std::is_void_v<T>) {
        co_await outcome->wait();
    } else {
        co_return co_await outcome->wait();
    }
}

}  // namespace orvane::base
