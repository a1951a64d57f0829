// Both forms of the engine queue behind one fixture: its own thread, or the
// manual queue a test steps on its own thread. Suites run their rules on both.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "macos/DizadUzazar/engine/worker/job_queue.h"
#include "macos/DizadUzazar/engine/worker/manual_job_queue.h"
#include "macos/DizadUzazar/engine/worker/serial_queue.h"

namespace orvane::engine::testing {

enum class QueueForm { threaded, manual };

inline std::string queueFormName(QueueForm form) { return form == QueueForm::threaded ? "Threaded" : "Manual"; }

class EitherJobQueue {
public:
    EitherJobQueue(QueueForm form, const std::string& threadName) {
        if (form == QueueForm::threaded) {
            threaded_ = std::make_unique<SerialQueue>(threadName);
        } else {
            manual_ = std::make_unique<ManualJobQueue>();
        }
    }

    JobQueue& queue() { return threaded_ ? static_cast<JobQueue&>(*threaded_) : *manual_; }

    // Null on the threaded form.
    ManualJobQueue* manual() { return manual_.get(); }

    // Runs everything queued so far (and what it queues) to its end.
    void drain() {
        if (manual_) {
            manual_->runAll();
            return;
        }
        std::promise<void> done;
        threaded_->post([&] { done.set_value(); });
        done.get_future().wait();
    }

    // Holds the queue, from outside any of its work, until the returned call:
    // nothing submitted meanwhile runs. The manual queue runs nothing until
    // drained anyway.
    std::function<void()> hold() {
        if (manual_) return [] {};
        auto release = std::make_shared<std::promise<void>>();
        threaded_->post([future = release->get_future().share()] { future.wait(); });
        return [release] { release->set_value(); };
    }

private:
    std::unique_ptr<SerialQueue> threaded_;
    std::unique_ptr<ManualJobQueue> manual_;
};

// What ran, in order; written from the queue's thread, read from the test's.
class RunJournal {
public:
    void add(std::string line) {
        std::lock_guard guard(mutex_);
        lines_.push_back(std::move(line));
    }
    std::vector<std::string> lines() const {
        std::lock_guard guard(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace orvane::engine::testing
