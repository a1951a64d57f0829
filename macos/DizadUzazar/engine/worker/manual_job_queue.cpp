// Engine work kept until the test steps the queue.
#include "macos/DizadUzazar/engine/worker/manual_job_queue.h"

#include <utility>

namespace orvane::engine {

// Jobs and tasks share one deque: add wraps a job in a task whose probe never answers true, and
// post appends it. runNext takes from the front and notes its thread's id, which isCurrent
// compares with the caller's.
void ManualJobQueue::add(std::unique_ptr<EngineJob> job) {
    // std::function needs a copyable callable, which a lambda owning a unique_ptr is not.
    std::shared_ptr<EngineJob> shared(std::move(job));
    post([shared] { shared->run(neverCancelled); });
}

void ManualJobQueue::post(std::function<void()> task) {
    std::lock_guard guard(mutex_);
    tasks_.push_back(std::move(task));
}

bool ManualJobQueue::isCurrent() const {
    std::lock_guard guard(mutex_);
    return runningOn_ == std::this_thread::get_id();
}

bool ManualJobQueue::runNext() {
    std::function<void()> task;
    {
        std::lock_guard guard(mutex_);
        if (tasks_.empty()) return false;
        task = std::move(tasks_.front());
        tasks_.pop_front();
        runningOn_ = std::this_thread::get_id();
    }
    task();  // outside the lock: it may add or post more
    std::lock_guard guard(mutex_);
    // The default id matches no running thread, so isCurrent answers false between tasks.
    runningOn_ = {};
    return true;
}

std::size_t ManualJobQueue::runAll() {
    std::size_t ran = 0;
    while (runNext()) ++ran;
    return ran;
}

std::size_t ManualJobQueue::pendingCount() const {
    std::lock_guard guard(mutex_);
    return tasks_.size();
}

}  // namespace orvane::engine
