// Coroutine jobs that run strictly one after another, in the order queued.
#pragma once

#include "base/qt/shared_promise.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <type_traits>
#include <utility>

namespace orvane::base {

// enqueue(job) starts `job` (a callable returning QCoro::Task<T>) only when
// every job queued before it has finished, awaits included, and gives back a
// task with its result or exception. A failing job does not stop the queue.
// Jobs already queued still run after the queue is destroyed; guard what they
// touch (base/lifetime_guard.h).
//
// Thread use: the main thread only.
class SerialTaskQueue {
public:
    template <typename Job>
    std::invoke_result_t<Job&> enqueue(Job job) {
        auto previous = std::exchange(tail_, std::make_shared<SharedPromise<>>());
        return runAfter(std::move(job), std::move(previous), tail_);
    }

private:
    // The chain holds only the newest job's promise; each job holds its
    // predecessor's until it starts, so a long queue keeps no history.
    template <typename Job>
    static std::invoke_result_t<Job&> runAfter(Job job, std::shared_ptr<SharedPromise<>> previous,
                                               std::shared_ptr<SharedPromise<>> finished) {
        using Result = typename std::invoke_result_t<Job&>::value_type;
        if (previous) co_await previous->wait();
        previous.reset();
        try {
            if constexpr (std::is_void_v<Result>) {
                co_await job();
                finished->setValue();
            } else {
                Result result = co_await job();
                finished->setValue();
                co_return result;
            }
        } catch (...) {
            finished->setValue();
            throw;
        }
    }

    std::shared_ptr<SharedPromise<>> tail_;
};

}  // namespace orvane::base
