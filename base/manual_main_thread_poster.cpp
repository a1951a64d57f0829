// Posted tasks kept until the test pumps them.
#include "base/manual_main_thread_poster.h"

#include <utility>

namespace orvane::base {

void ManualMainThreadPoster::post(Task task) {
    std::lock_guard guard(mutex_);
    tasks_.push_back(std::move(task));
}

bool ManualMainThreadPoster::runNext() {
    Task task;
    {
        std::lock_guard guard(mutex_);
        if (tasks_.empty()) return false;
        task = std::move(tasks_.front());
        tasks_.pop_front();
    }
    task();  // outside the lock: it may post again
    return true;
}

std::size_t ManualMainThreadPoster::pump() {
    std::size_t ran = 0;
    while (runNext()) ++ran;
    return ran;
}

std::size_t ManualMainThreadPoster::pendingCount() const {
    std::lock_guard guard(mutex_);
    return tasks_.size();
}

}  // namespace orvane::base
