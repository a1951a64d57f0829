// The engine queue's two forms keep one order for jobs and tasks alike.
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/worker/job_queue.h"
#include "macos/DizadUzazar/engine/worker/manual_job_queue.h"
#include "macos/DizadUzazar/engine/worker/serial_queue.h"
#include "tests/macos/DizadUzazar/engine/support/either_job_queue.h"

namespace orvane::engine {
namespace {

using testing::EitherJobQueue;
using testing::queueFormName;
using testing::QueueForm;
using testing::RunJournal;

// Notes its run, whether its probe was live (added jobs are never cancelled)
// and whether it ran as the queue's current work.
class NotingJob final : public EngineJob {
public:
    NotingJob(std::string name, RunJournal& trail, const JobQueue& queue) : name_(std::move(name)), trail_(trail), queue_(queue) {}
    void run(const CancellationProbe& cancelled) override {
        trail_.add(name_ + (cancelled() ? ":cancelled" : "") + (queue_.isCurrent() ? "" : ":not-current"));
    }

private:
    std::string name_;
    RunJournal& trail_;
    const JobQueue& queue_;
};

class JobQueueTest : public ::testing::TestWithParam<QueueForm> {
protected:
    JobQueue& queue() { return forms_.queue(); }
    void drain() { forms_.drain(); }

    RunJournal trail;

private:
    EitherJobQueue forms_{GetParam(), "test.engine"};
};

TEST_P(JobQueueTest, AddedJobsAndPostedTasksRunInTheOrderQueuedWithLiveProbes) {
    queue().add(std::make_unique<NotingJob>("job1", trail, queue()));
    queue().post([&] { trail.add(std::string("task1") + (queue().isCurrent() ? "" : ":not-current")); });
    queue().add(std::make_unique<NotingJob>("job2", trail, queue()));
    queue().post([&] { trail.add("task2"); });
    drain();
    EXPECT_EQ(trail.lines(), (std::vector<std::string>{"job1", "task1", "job2", "task2"}));
    EXPECT_FALSE(queue().isCurrent());  // the test's thread, outside any work of the queue
}

TEST_P(JobQueueTest, WorkQueuedFromARunningTaskRunsAfterWhatWasAlreadyWaiting) {
    // The threaded form's worker waits at the gate until both tasks are
    // queued; otherwise it could run the first before the second is posted.
    std::promise<void> gate;
    queue().post([opened = gate.get_future().share()] { opened.wait(); });
    queue().post([&] {
        trail.add("outer");
        queue().add(std::make_unique<NotingJob>("added-inside", trail, queue()));
        queue().post([&] { trail.add("posted-inside"); });
    });
    queue().post([&] { trail.add("waiting"); });
    gate.set_value();
    drain();
    drain();  // the threaded form: the inner work may queue behind the first drain's marker
    EXPECT_EQ(trail.lines(), (std::vector<std::string>{"outer", "waiting", "added-inside", "posted-inside"}));
}

INSTANTIATE_TEST_SUITE_P(BothForms, JobQueueTest, ::testing::Values(QueueForm::threaded, QueueForm::manual),
                         [](const auto& info) { return queueFormName(info.param); });

TEST(ManualJobQueueTest, StepsOneAtATimeOnTheCallingThreadAndCountsWhatWaits) {
    ManualJobQueue queue;
    RunJournal trail;
    queue.add(std::make_unique<NotingJob>("a", trail, queue));
    queue.post([&] {
        trail.add("b");
        queue.post([&] { trail.add("c"); });
    });
    EXPECT_EQ(queue.pendingCount(), 2u);
    EXPECT_TRUE(trail.lines().empty());  // nothing runs by itself

    EXPECT_TRUE(queue.runNext());
    EXPECT_EQ(trail.lines(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(queue.pendingCount(), 1u);

    EXPECT_EQ(queue.runAll(), 2u);  // b, then c which b posted
    EXPECT_EQ(trail.lines(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(queue.runNext());
    EXPECT_EQ(queue.runAll(), 0u);
}

TEST(ManualJobQueueTest, WorkLeftWhenTheQueueGoesIsDestroyedUnrun) {
    auto alive = std::make_shared<int>(0);
    bool ran = false;
    {
        ManualJobQueue queue;
        queue.post([alive, &ran] { ran = true; });
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(alive.use_count(), 1);
}

}  // namespace
}  // namespace orvane::engine
