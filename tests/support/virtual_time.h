// Running a coroutine to its end on virtual time.
#pragma once

#include "base/virtual_scheduler.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace orvane::testing {

struct VirtualTimeLimits {
    base::Microseconds step = std::chrono::milliseconds(10);  // virtual time per turn of the loop
    base::Microseconds limit = std::chrono::hours(24);         // give up after this much virtual time
};

namespace detail {

template <typename T>
struct TaskOutcome {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Stored> value;
    std::exception_ptr error;
    bool finished = false;
};

template <typename T>
QCoro::Task<> collectOutcome(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value = true;
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
}

}  // namespace detail

// Drives `task` to its end: handles posted Qt events, then moves `scheduler`'s
// virtual time on by `limits.step` at a time (firing timers at their exact due
// times) until the task finishes. Returns its value or rethrows its exception;
// throws std::runtime_error when it has not finished within `limits.limit` of
// virtual time (a hang in the code under test, not a slow machine).
template <typename T>
T runWithVirtualTime(base::VirtualScheduler& scheduler, QCoro::Task<T> task, VirtualTimeLimits limits = {}) {
    // Shared with the collector, which may outlive this call when we give up.
    const auto outcome = std::make_shared<detail::TaskOutcome<T>>();
    detail::collectOutcome(std::move(task), outcome);
    const base::SteadyTime giveUpAt = scheduler.clock().steadyNow() + limits.limit;
    QCoreApplication::processEvents();
    scheduler.runDue();
    while (!outcome->finished) {
        if (scheduler.clock().steadyNow() >= giveUpAt) {
            throw std::runtime_error("runWithVirtualTime: task unfinished after " +
                                     std::to_string(limits.limit.count()) + " us of virtual time");
        }
        scheduler.advanceBy(limits.step);
        QCoreApplication::processEvents();
    }
    if (outcome->error) std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

}  // namespace orvane::testing
