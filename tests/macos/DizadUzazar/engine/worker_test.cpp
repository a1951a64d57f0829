// Latest-wins scheduling of MacOSPinyinWorker on a private serial queue.
#include "macos/DizadUzazar/engine/worker/macos_pinyin_worker.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// Records its run; optionally holds the queue until released, then reports
// whether its probe had turned true.
class RecordingJob final : public EngineJob {
public:
    struct Gate {
        std::promise<void> started;
        std::promise<void> release;
        std::shared_future<void> released{release.get_future().share()};
    };

    RecordingJob(std::string name, Journal& journal, std::shared_ptr<Gate> gate = nullptr,
                 SerialQueue* expectedQueue = nullptr)
        : name_(std::move(name)), journal_(journal), gate_(std::move(gate)), expectedQueue_(expectedQueue) {}

    void run(const CancellationProbe& cancelled) override {
        if (expectedQueue_ != nullptr && !expectedQueue_->isCurrent()) journal_.add(name_ + ":wrong-thread");
        journal_.add(name_ + ":start:" + (cancelled() ? "cancelled" : "live"));
        if (gate_) {
            gate_->started.set_value();
            gate_->released.wait();
        }
        journal_.add(name_ + ":end:" + (cancelled() ? "cancelled" : "live"));
    }

private:
    std::string name_;
    Journal& journal_;
    std::shared_ptr<Gate> gate_;
    SerialQueue* expectedQueue_;
};

// Blocks the queue from outside any worker, so jobs can be queued before it runs them.
std::shared_ptr<std::promise<void>> blockQueue(SerialQueue& queue) {
    auto release = std::make_shared<std::promise<void>>();
    queue.post([future = release->get_future().share()] { future.wait(); });
    return release;
}

// Waits until everything posted before it has run.
void drainQueue(SerialQueue& queue) {
    std::promise<void> done;
    queue.post([&] { done.set_value(); });
    done.get_future().wait();
}

class WorkerTest : public ::testing::Test {
protected:
    SerialQueue queue{"test.pinyin.decode"};
    Journal journal;
};

TEST_F(WorkerTest, IdleSubmitRunsOnceOnTheQueueWithALiveProbe) {
    MacOSPinyinWorker worker(queue);
    worker.submit(std::make_unique<RecordingJob>("A", journal, nullptr, &queue));
    drainQueue(queue);
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"A:start:live", "A:end:live"}));
}

TEST_F(WorkerTest, NewestOfQuickSubmissionsWinsAndTheRunningJobSeesItsProbeTurn) {
    MacOSPinyinWorker worker(queue);
    auto gate = std::make_shared<RecordingJob::Gate>();
    auto started = gate->started.get_future();
    worker.submit(std::make_unique<RecordingJob>("A", journal, gate));
    started.wait();
    worker.submit(std::make_unique<RecordingJob>("B", journal));
    worker.submit(std::make_unique<RecordingJob>("C", journal));
    gate->release.set_value();
    drainQueue(queue);
    EXPECT_EQ(journal.lines(),
              (std::vector<std::string>{"A:start:live", "A:end:cancelled", "C:start:live", "C:end:live"}));
}

TEST_F(WorkerTest, CancelBeforeTheQueueTakesTheJobDropsIt) {
    MacOSPinyinWorker worker(queue);
    auto release = blockQueue(queue);
    worker.submit(std::make_unique<RecordingJob>("A", journal));
    worker.cancel();
    release->set_value();
    drainQueue(queue);
    EXPECT_TRUE(journal.lines().empty());

    worker.submit(std::make_unique<RecordingJob>("B", journal));  // a later submit starts a new drain
    drainQueue(queue);
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"B:start:live", "B:end:live"}));
}

TEST_F(WorkerTest, CancelWhileRunningTurnsTheProbeAndLeavesTheWorkerIdle) {
    MacOSPinyinWorker worker(queue);
    auto gate = std::make_shared<RecordingJob::Gate>();
    auto started = gate->started.get_future();
    worker.submit(std::make_unique<RecordingJob>("A", journal, gate));
    started.wait();
    worker.cancel();
    gate->release.set_value();
    drainQueue(queue);
    worker.submit(std::make_unique<RecordingJob>("B", journal));
    drainQueue(queue);
    EXPECT_EQ(journal.lines(),
              (std::vector<std::string>{"A:start:live", "A:end:cancelled", "B:start:live", "B:end:live"}));
}

TEST_F(WorkerTest, WorkerDestroyedWithAJobPendingNeverRunsIt) {
    auto release = blockQueue(queue);
    {
        MacOSPinyinWorker worker(queue);
        worker.submit(std::make_unique<RecordingJob>("A", journal));
    }
    release->set_value();
    drainQueue(queue);
    EXPECT_TRUE(journal.lines().empty());
}

TEST_F(WorkerTest, WorkerDestroyedWhileItsJobRunsCancelsIt) {
    auto gate = std::make_shared<RecordingJob::Gate>();
    auto started = gate->started.get_future();
    auto worker = std::make_unique<MacOSPinyinWorker>(queue);
    worker->submit(std::make_unique<RecordingJob>("A", journal, gate));
    started.wait();
    worker.reset();
    gate->release.set_value();
    drainQueue(queue);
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

TEST_F(WorkerTest, ConcurrentSubmitAndCancelEndWithTheLastSubmission) {
    MacOSPinyinWorker worker(queue);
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
    drainQueue(queue);
    EXPECT_EQ(lastRun.load(), 99999);
    EXPECT_LE(runs.load(), 801);
}

}  // namespace
}  // namespace orvane::engine
