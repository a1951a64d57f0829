// The waitable poster's queue.
#include "tests/support/typing/waitable_main_thread_poster.h"

namespace orvane::testing::typing {

// Queues tasks from other threads under one mutex until the test's thread runs them in posting
// order. A wait only reports that a task is there, so pump must follow it.
void WaitableMainThreadPoster::post(Task task) {
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    posted_.notify_all();
}

std::size_t WaitableMainThreadPoster::pump() {
    std::size_t ran = 0;
    for (;;) {
        Task task;
        {
            const std::lock_guard lock(mutex_);
            if (tasks_.empty()) return ran;
            // Moved out and popped before running, so the task can post without deadlocking on the
            // mutex.
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        ++ran;
    }
}

bool WaitableMainThreadPoster::waitForTask(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The predicate returns at once for a task posted earlier and ignores spurious wakeups.
    return posted_.wait_for(lock, limit, [this] { return !tasks_.empty(); });
}

std::size_t WaitableMainThreadPoster::pendingCount() const {
    const std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace orvane::testing::typing
