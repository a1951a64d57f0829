// A result that many coroutines can wait for, settled once by its owner.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvane::base {

// Thrown to the waiters of a SharedPromise destroyed before it was settled.
class PromiseAbandoned : public std::runtime_error {
public:
    PromiseAbandoned() : std::runtime_error("the awaited result was abandoned before it was ready") {}
};

namespace detail {
// Resumes `waiters` from the event loop of the main thread, not from inside
// the destructor that abandoned them (where their owner may be half gone).
void resumeAbandonedWaiters(std::vector<std::coroutine_handle<>> waiters);
}  // namespace detail

// Any number of coroutines `co_await promise.wait()`; the first setValue or
// setException settles it for good (later ones are ignored, so racing
// producers such as an operation and its time-out need no coordination) and
// resumes every waiter right away, in the order they began to wait. Waiting on
// a settled promise does not suspend. The promise may never be settled; if it
// is destroyed while coroutines wait, they are resumed later from the event
// loop with PromiseAbandoned, so nothing leaks and nothing waits forever.
//
// Thread use: the main thread (the one running the Qt event loop) only.
template <typename T = void>
class SharedPromise {
    struct NoValue {};
    using Stored = std::conditional_t<std::is_void_v<T>, NoValue, T>;

    // Shared with every waiter, so a waiter can read the outcome after the
    // promise itself is gone.
    struct State {
        std::variant<std::monostate, Stored, std::exception_ptr> outcome;  // monostate: not settled
        bool abandoned = false;
        std::vector<std::coroutine_handle<>> waiters;

        bool settled() const { return outcome.index() != 0; }
    };

public:
    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}

        bool await_ready() const noexcept { return state_->settled() || state_->abandoned; }
        void await_suspend(std::coroutine_handle<> waiter) { state_->waiters.push_back(waiter); }
        T await_resume() const {
            if (const auto* error = std::get_if<2>(&state_->outcome)) std::rethrow_exception(*error);
            if (!state_->settled()) throw PromiseAbandoned();
            if constexpr (!std::is_void_v<T>) return std::get<1>(state_->outcome);
        }

    private:
        std::shared_ptr<State> state_;
    };

    SharedPromise() : state_(std::make_shared<State>()) {}
    SharedPromise(const SharedPromise&) = delete;
    SharedPromise& operator=(const SharedPromise&) = delete;

    ~SharedPromise() {
        if (state_->settled() || state_->waiters.empty()) return;
        state_->abandoned = true;
        detail::resumeAbandonedWaiters(std::exchange(state_->waiters, {}));
    }

    void setValue()
        requires std::is_void_v<T>
    {
        settle<1>(Stored{});
    }

    template <typename U>
        requires(!std::is_void_v<T> && std::is_constructible_v<Stored, U &&>)
    void setValue(U&& value) {
        settle<1>(Stored(std::forward<U>(value)));
    }

    void setException(std::exception_ptr error) { settle<2>(std::move(error)); }

    bool isSettled() const { return state_->settled(); }

    // Each waiter gets its own copy of the value.
    Awaiter wait() const { return Awaiter(state_); }

private:
    // Index 1 for a value, 2 for an exception (the value may itself be an exception_ptr).
    template <std::size_t Index, typename Outcome>
    void settle(Outcome&& outcome) {
        if (state_->settled()) return;
        state_->outcome.template emplace<Index>(std::forward<Outcome>(outcome));
        // A resumed waiter may destroy this promise; touch only locals from here.
        const std::shared_ptr<State> state = state_;
        const std::vector<std::coroutine_handle<>> waiters = std::exchange(state->waiters, {});
        for (const std::coroutine_handle<> waiter : waiters) waiter.resume();
    }

    std::shared_ptr<State> state_;
};

}  // namespace orvane::base
