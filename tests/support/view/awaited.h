// Starting a coroutine in a test and looking at its result later.
#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace orvane::testing {

template <typename T>
struct Awaited {
    // Set when the task returned (true for a task without a value).
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool finished() const { return value.has_value() || error != nullptr; }
};

namespace detail {
template <typename T>
QCoro::Task<> collectAwaited(QCoro::Task<T> task, std::shared_ptr<Awaited<T>> awaited) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            awaited->value = true;
        } else {
            awaited->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        awaited->error = std::current_exception();
    }
}
}  // namespace detail

// Runs `task` until its first wait and returns where its outcome will be.
template <typename T>
std::shared_ptr<Awaited<T>> startAwaiting(QCoro::Task<T> task) {
    auto awaited = std::make_shared<Awaited<T>>();
    detail::collectAwaited(std::move(task), awaited);
    return awaited;
}

}  // namespace orvane::testing
