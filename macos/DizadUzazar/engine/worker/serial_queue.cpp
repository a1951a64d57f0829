// The serial queue's thread loop.
#include "macos/DizadUzazar/engine/worker/serial_queue.h"

#include <pthread.h>

namespace orvane::engine {

// Work reaches the thread through one deque: add turns a job into a task, post queues it under the
// lock and wakes runLoop, which takes from the front. The destructor sets the stop flag, wakes the
// loop and joins it, so it must not run on the queue's own thread.
SerialQueue::SerialQueue(std::string name) : name_(std::move(name)), thread_([this] { runLoop(); }) {
    // Linux limits thread names to 15 characters; keep the tail, which says the most.
    const std::string shortName = name_.size() > 15 ? name_.substr(name_.size() - 15) : name_;
    pthread_setname_np(thread_.native_handle(), shortName.c_str());
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SerialQueue::add(std::unique_ptr<EngineJob> job) {
    std::shared_ptr<EngineJob> shared(std::move(job));
    post([shared] { shared->run(neverCancelled); });
}

void SerialQueue::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void SerialQueue::runLoop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // The stop flag alone does not end the loop: with two tasks left, both run first, and
            // so does anything they post.
            if (tasks_.empty()) return;  // stopping and drained
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

}  // namespace orvane::engine
