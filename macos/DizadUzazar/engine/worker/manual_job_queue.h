// An engine queue that runs nothing until the test steps it.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "macos/DizadUzazar/engine/worker/job_queue.h"

namespace orvane::engine {

// Lets tests (and the typing harness) decide when engine work happens,
// without threads or sleeps: the jobs a keystroke queued wait until the test
// calls runNext or runAll.
//
// Thread rules: add and post from any thread; runNext, runAll and the
// destructor on one thread (the test's), which runs the work outside the
// queue's lock, so a running task may add or post more. Work still waiting
// when the queue goes is destroyed unrun.
class ManualJobQueue final : public JobQueue {
public:
    ManualJobQueue() = default;
    ManualJobQueue(const ManualJobQueue&) = delete;
    ManualJobQueue& operator=(const ManualJobQueue&) = delete;

    void add(std::unique_ptr<EngineJob> job) override;
    void post(std::function<void()> task) override;
    [[nodiscard]] bool isCurrent() const override;

    // Runs the oldest waiting job or task; false when nothing waited.
    bool runNext();

    // Runs until nothing waits, including work queued meanwhile; answers how
    // many jobs and tasks ran.
    std::size_t runAll();

    [[nodiscard]] std::size_t pendingCount() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;  // guarded by mutex_
    std::thread::id runningOn_;                 // guarded by mutex_; set while a task runs
};

}  // namespace orvane::engine
