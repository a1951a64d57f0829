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
#include "tests/macos/DizadUzazar/engine/support/either_job_queue.h"

namespace orvane::engine {
namespace {

using testing::EitherJobQueue;
using testing::queueFormName;
using testing::QueueForm;
using testing::RunJournal;

using namespace std::chrono_literals;

// Records its run; `duringRun` runs between its start and end lines.
class RecordingJob final : public EngineJob {
public:
    RecordingJob(std::string name, RunJournal& journal, std::function<void()> duringRun = nullptr,
                 JobQueue* expectedQueue = nullptr)
        : name_(std::move(name)), journal_(journal), duringRun_(std::move(duringRun)), expectedQueue_(expectedQueue) {}

    // The probe is read twice, before and after duringRun, so a job cancelled in between logs
    // "A:start:live" and then "A:end:cancelled". The job never stops early: once started, it
    // writes both lines.
    void run(const CancellationProbe& cancelled) override {
        if (expectedQueue_ != nullptr && !expectedQueue_->isCurrent()) journal_.add(name_ + ":wrong-thread");
        journal_.add(name_ + ":start:" + (cancelled() ? "cancelled" : "live"));
        if (duringRun_) duringRun_();
        journal_.add(name_ + ":end:" + (cancelled() ? "cancelled" : "live"));
    }

private:
    std::string name_;
    RunJournal& journal_;
    std::function<void()> duringRun_;
    JobQueue* expectedQueue_;
};

// The worker's rules hold on both forms of the engine queue: its own thread,
// and the manual queue a test steps on its own thread.
class WorkerTest : public ::testing::TestWithParam<QueueForm> {
protected:
    JobQueue& queue() { return forms_.queue(); }
    void drainQueue() { forms_.drain(); }
    std::function<void()> holdQueue() { return forms_.hold(); }

    // Submits job `name` and calls `whileRunning` while it runs: on the test's
    // thread while the queue's thread holds the job, or from inside the job
    // on the manual queue. The job may finish once this returns.
    void submitRunningThrough(MacOSPinyinWorker& worker, const std::string& name,
                              const std::function<void()>& whileRunning) {
        // The manual queue has no thread of its own, so whileRunning becomes the job's duringRun
        // and is called from inside runNext. Waiting on a promise here would block the only thread
        // that could fulfil it.
        if (ManualJobQueue* manual = forms_.manual()) {
            worker.submit(std::make_unique<RecordingJob>(name, journal, whileRunning));
            manual->runNext();
            return;
        }
        // std::function needs a copyable callable and a promise can only be moved, so started is
        // shared and the release side is captured as a shared_future.
        auto started = std::make_shared<std::promise<void>>();
        auto release = std::make_shared<std::promise<void>>();
        worker.submit(std::make_unique<RecordingJob>(
            name, journal, [started, released = release->get_future().share()] {
                started->set_value();
                released.wait();
            }));
        // Without this wait whileRunning could cancel or replace the job before the queue took it,
        // and the job would leave no lines at all.
        started->get_future().wait();
        whileRunning();
        release->set_value();
    }

    RunJournal journal;

private:
    // Declared after the journal and therefore destroyed before it: the queue goes first, while
    // the journal its jobs write to still exists.
    EitherJobQueue forms_{GetParam(), "test.pinyin.decode"};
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
        // B is still waiting behind A when C replaces it, so B leaves no line. The submissions
        // also turn A's probe, which its end line shows.
        worker.submit(std::make_unique<RecordingJob>("B", journal));
        worker.submit(std::make_unique<RecordingJob>("C", journal));
    });
    drainQueue();
    EXPECT_EQ(journal.lines(),
              (std::vector<std::string>{"A:start:live", "A:end:cancelled", "C:start:live", "C:end:live"}));
}

TEST_P(WorkerTest, CancelBeforeTheQueueTakesTheJobDropsIt) {
    MacOSPinyinWorker worker(queue());
    // Holding the queue guarantees that cancel comes before the job is taken; on the threaded form
    // the job might otherwise already be running.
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
    // Draining first lets A finish, so B meets an idle worker and its live probe shows that the
    // cancellation did not carry over.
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
    // The worker is destroyed from inside its own job on the manual form, and on the threaded form
    // while the job waits for release. A destructor that waited for the running job would
    // therefore hang here.
    submitRunningThrough(*worker, "A", [&] { worker.reset(); });
    drainQueue();
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"A:start:live", "A:end:cancelled"}));
}

// Many threads submitting and cancelling at once: exactly the jobs whose
// probes never turned may finish live, and the last submission always runs.
class CountingJob final : public EngineJob {
public:
    CountingJob(std::atomic<int>& runs, std::atomic<int>& lastRun, int id) : runs_(runs), lastRun_(lastRun), id_(id) {}
    // The loop reads the probe up to 100 times to leave room for a cancellation in mid-run. The id
    // is stored even after the loop was cut short, so lastRun_ names the last job to finish, live
    // or not.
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
    // All other submitters have to be done before the final job goes in, or one of them could
    // replace or cancel it.
    for (auto& thread : threads) thread.join();
    worker.submit(std::make_unique<CountingJob>(runs, lastRun, 99999));
    drainQueue();
    EXPECT_EQ(lastRun.load(), 99999);
    // 4 * 200 + 1 = 801 jobs are submitted and each runs at most once; replaced ones do not run,
    // so only an upper bound holds.
    EXPECT_LE(runs.load(), 801);
}

INSTANTIATE_TEST_SUITE_P(BothQueues, WorkerTest, ::testing::Values(QueueForm::threaded, QueueForm::manual),
                         [](const auto& info) { return queueFormName(info.param); });

}  // namespace
}  // namespace orvane::engine
