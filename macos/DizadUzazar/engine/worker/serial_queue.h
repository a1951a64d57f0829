// A named queue that runs its tasks one at a time on its own thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "macos/DizadUzazar/engine/worker/job_queue.h"

namespace orvane::engine {

// The threaded engine queue. Thread rules: add and post may be called from any
// thread; tasks run in the order they were added, never two at once, on the
// queue's thread. The destructor runs what is already queued, then joins the
// thread.
class SerialQueue final : public JobQueue {
public:
    explicit SerialQueue(std::string name);
    ~SerialQueue() override;
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& name() const { return name_; }

    void add(std::unique_ptr<EngineJob> job) override;
    void post(std::function<void()> task) override;

    // True on the queue's own thread.
    [[nodiscard]] bool isCurrent() const override { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void runLoop();

    std::string name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;  // guarded by mutex_
    bool stopping_ = false;                    // guarded by mutex_
    std::thread thread_;                       // last: starts after the fields above exist
};

}  // namespace orvane::engine
