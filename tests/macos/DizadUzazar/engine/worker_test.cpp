// Latest-wins scheduling of MacOSPinyinWorker on a private engine queue, threaded and manual.
#include "macos/DizadUzazar/engine/worker/macos_pinyin_worker.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/worker/manual_job_queue.h"
#include "macos/DizadUzazar/engine/worker/serial_queue.h"

namespace orvane::engine {
namespace {

using namespace std::chrono_literals;

// What the jobs did, in order, from the queue's thread.
class Journal {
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

// Records its run; `duringRun` runs between its start and end lines.
class RecordingJob final : public EngineJob {
public:
    RecordingJob(std::string name, Journal& journal, std::function<void()> duringRun = nullptr,
                 JobQueue* expectedQueue = nullptr)
        : name_(std::move(name)), journal_(journal), duringRun_(std::move(duringRun)), expectedQueue_(expectedQueue) {}

    void run(const CancellationProbe& cancelled) override {
        if (expectedQueue_ != nullptr && !expectedQueue_->isCurrent()) journal_.add(name_ + ":wrong-thread");
        journal_.add(name_ + ":start:" + (cancelled() ? "cancelled" : "live"));
        if (duringRun_) duringRun_();
        journal_.add(name_ + ":end:" + (cancelled() ? "cancelled" : "live"));
    }

private:
    std::string name_;
    Journal& journal_;
    std::function<void()> duringRun_;
    JobQueue* expectedQueue_;
};

// The worker's rules hold on both forms of the engine queue: its own thread,
// and the manual queue a test steps on its own thread.
enum class WorkerQueueForm { threaded, manual };

class WorkerTest : public ::testing::TestWithParam<WorkerQueueForm> {
protected:
    WorkerTest() {
        if (GetParam() == WorkerQueueForm::threaded) {
            threaded_ = std::make_unique<SerialQueue>("test.pinyin.decode");
        } else {
            manual_ = std::make_unique<ManualJobQueue>();
        }
    }

    JobQueue& queue() { return threaded_ ? static_cast<JobQueue&>(*threaded_) : *manual_; }

    // Runs everything queued so far (and what it queues) to its end.
    void drainQueue() {
        if (manual_) {
            manual_->runAll();
            return;
        }
        std::promise<void> done;
        threaded_->post([&] { done.set_value(); });
        done.get_future().wait();
    }

    // Holds the queue, from outside any worker, until release: nothing
    // submitted meanwhile runs. The manual queue runs nothing until drained.
    std::function<void()> holdQueue() {
        if (manual_) return [] {};
        auto release = std::make_shared<std::promise<void>>();
        threaded_->post([future = release->get_future().share()] { future.wait(); });
        return [release] { release->set_value(); };
    }

    // Submits job `name` and calls `whileRunning` while it runs: on the test's
    // thread while the queue's thread holds the job, or from inside the job
    // on the manual queue. The job may finish once this returns.
    void submitRunningThrough(MacOSPinyinWorker& worker, const std::string& name,
                              const std::function<void()>& whileRunning) {
        if (manual_) {
            worker.submit(std::make_unique<RecordingJob>(name, journal, whileRunning));
            manual_->runNext();
            return;
        }
        auto started = std::make_shared<std::promise<void>>();
        auto release = std::make_shared<std::promise<void>>();
        worker.submit(std::make_unique<RecordingJob>(
            name, journal, [started, released = release->get_future().share()] {
                started->set_value();
                released.wait();
            }));
        started->get_future().wait();
        whileRunning();
        release->set_value();
    }

    Journal journal;

private:
    std::unique_ptr<SerialQueue> threaded_;
    std::unique_ptr<ManualJobQueue> manual_;
};

TEST_P(WorkerTest, IdleSubmitRunsOnceOnTheQueueWithALiveProbe) {
    MacOSPinyinWorker worker(queue());
    worker.submit(std::make_unique<RecordingJob>("A", journal, nullptr, &queue()));
    drainQueue();
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"A:start:live", "A:end:live"}));
}

TEST_P(WorkerTest, NewestOfQuickSubmissionsWinsAndTheRunningJobSeesItsProbeTurn) {
    MacOSPinyinWorker worker(queue());
    submitRunningThrough(worker, "A", [&] {
        worker.submit(std::make_unique<RecordingJob>("B", journal));
        worker.submit(std::make_unique<RecordingJob>("C", journal));
    });
    drainQueue();
    EXPECT_EQ(journal.lines(),
              (std::vector<std::string>{"A:start:live", "A:end:cancelled", "C:start:live", "C:end:live"}));
}

TEST_P(WorkerTest, CancelBeforeTheQueueTakesTheJobDropsIt) {
    MacOSPinyinWorker worker(queue());
    const auto release = holdQueue();
    worker.submit(std::make_unique<RecordingJob>("A", journal));
    worker.cancel();
    release();
    drainQueue();
    EXPECT_TRUE(journal.lines().empty());

    worker.submit(std::make_unique<RecordingJob>("B", journal));  // a later submit starts a new drain
    drainQueue();
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"B:start:live", "B:end:live"}));
}

TEST_P(WorkerTest, CancelWhileRunningTurnsTheProbeAndLeavesTheWorkerIdle) {
    MacOSPinyinWorker worker(queue());
    submitRunningThrough(worker, "A", [&] { worker.cancel(); });
    drainQueue();
    worker.submit(std::make_unique<RecordingJob>("B", journal));
    drainQueue();
    EXPECT_EQ(journal.lines(),
              (std::vector<std::string>{"A:start:live", "A:end:cancelled", "B:start:live", "B:end:live"}));
}

TEST_P(WorkerTest, WorkerDestroyedWithAJobPendingNeverRunsIt) {
    const auto release = holdQueue();
    {
        MacOSPinyinWorker worker(queue());
        worker.submit(std::make_unique<RecordingJob>("A", journal));
    }
    release();
    drainQueue();
    EXPECT_TRUE(journal.lines().empty());
}

TEST_P(WorkerTest, WorkerDestroyedWhileItsJobRunsCancelsIt) {
    auto worker = std::make_unique<MacOSPinyinWorker>(queue());
    submitRunningThrough(*worker, "A", [&] { worker.reset(); });
    drainQueue();
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"A:start:live", "A:end:cancelled"}));
}

// Many threads submitting and cancelling at once: exactly the jobs whose
// probes never turned may finish live, and the last submission always runs.
class CountingJob final : public EngineJob {
public:
    CountingJob(std::atomic<int>& runs, std::atomic<int>& lastRun, int id) : runs_(runs), lastRun_(lastRun), id_(id) {}
    void run(const CancellationProbe& cancelled) override {
        ++runs_;
        for (int i = 0; i < 100 && !cancelled(); ++i) {
        }
        lastRun_ = id_;
    }

private:
    std::atomic<int>& runs_;
    std::atomic<int>& lastRun_;
    int id_;
};

TEST_P(WorkerTest, ConcurrentSubmitAndCancelEndWithTheLastSubmission) {
    MacOSPinyinWorker worker(queue());
    std::atomic<int> runs = 0;
    std::atomic<int> lastRun = -1;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                worker.submit(std::make_unique<CountingJob>(runs, lastRun, t * 1000 + i));
                if (i % 7 == 0) worker.cancel();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    worker.submit(std::make_unique<CountingJob>(runs, lastRun, 99999));
    drainQueue();
    EXPECT_EQ(lastRun.load(), 99999);
    EXPECT_LE(runs.load(), 801);
}

INSTANTIATE_TEST_SUITE_P(BothQueues, WorkerTest, ::testing::Values(WorkerQueueForm::threaded, WorkerQueueForm::manual),
                         [](const ::testing::TestParamInfo<WorkerQueueForm>& info) {
                             return info.param == WorkerQueueForm::threaded ? std::string("Threaded") : std::string("Manual");
                         });

}  // namespace
}  // namespace orvane::engine
