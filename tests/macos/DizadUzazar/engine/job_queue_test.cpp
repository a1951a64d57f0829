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

namespace orvane::engine {
namespace {

// What ran, in order; written from the queue's thread.
class Trail {
public:
    void add(std::string entry) {
        std::lock_guard guard(mutex_);
        entries_.push_back(std::move(entry));
    }
    std::vector<std::string> entries() const {
        std::lock_guard guard(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

// Notes its run, whether its probe was live (added jobs are never cancelled)
// and whether it ran as the queue's current work.
class NotingJob final : public EngineJob {
public:
    NotingJob(std::string name, Trail& trail, const JobQueue& queue) : name_(std::move(name)), trail_(trail), queue_(queue) {}
    void run(const CancellationProbe& cancelled) override {
        trail_.add(name_ + (cancelled() ? ":cancelled" : "") + (queue_.isCurrent() ? "" : ":not-current"));
    }

private:
    std::string name_;
    Trail& trail_;
    const JobQueue& queue_;
};

enum class QueueForm { threaded, manual };

class JobQueueTest : public ::testing::TestWithParam<QueueForm> {
protected:
    JobQueueTest() {
        if (GetParam() == QueueForm::threaded) {
            threaded_ = std::make_unique<SerialQueue>("test.engine");
        } else {
            manual_ = std::make_unique<ManualJobQueue>();
        }
    }

    JobQueue& queue() { return threaded_ ? static_cast<JobQueue&>(*threaded_) : *manual_; }

    void drain() {
        if (manual_) {
            manual_->runAll();
            return;
        }
        std::promise<void> done;
        threaded_->post([&] { done.set_value(); });
        done.get_future().wait();
    }

    Trail trail;

private:
    std::unique_ptr<SerialQueue> threaded_;
    std::unique_ptr<ManualJobQueue> manual_;
};

TEST_P(JobQueueTest, AddedJobsAndPostedTasksRunInTheOrderQueuedWithLiveProbes) {
    queue().add(std::make_unique<NotingJob>("job1", trail, queue()));
    queue().post([&] { trail.add(std::string("task1") + (queue().isCurrent() ? "" : ":not-current")); });
    queue().add(std::make_unique<NotingJob>("job2", trail, queue()));
    queue().post([&] { trail.add("task2"); });
    drain();
    EXPECT_EQ(trail.entries(), (std::vector<std::string>{"job1", "task1", "job2", "task2"}));
    EXPECT_FALSE(queue().isCurrent());  // the test's thread, outside any work of the queue
}

TEST_P(JobQueueTest, WorkQueuedFromARunningTaskRunsAfterWhatWasAlreadyWaiting) {
    queue().post([&] {
        trail.add("outer");
        queue().add(std::make_unique<NotingJob>("added-inside", trail, queue()));
        queue().post([&] { trail.add("posted-inside"); });
    });
    queue().post([&] { trail.add("waiting"); });
    drain();
    drain();  // the threaded form: the inner work may queue behind the first drain's marker
    EXPECT_EQ(trail.entries(), (std::vector<std::string>{"outer", "waiting", "added-inside", "posted-inside"}));
}

INSTANTIATE_TEST_SUITE_P(BothForms, JobQueueTest, ::testing::Values(QueueForm::threaded, QueueForm::manual),
                         [](const ::testing::TestParamInfo<QueueForm>& info) {
                             return info.param == QueueForm::threaded ? std::string("Threaded") : std::string("Manual");
                         });

TEST(ManualJobQueueTest, StepsOneAtATimeOnTheCallingThreadAndCountsWhatWaits) {
    ManualJobQueue queue;
    Trail trail;
    queue.add(std::make_unique<NotingJob>("a", trail, queue));
    queue.post([&] {
        trail.add("b");
        queue.post([&] { trail.add("c"); });
    });
    EXPECT_EQ(queue.pendingCount(), 2u);
    EXPECT_TRUE(trail.entries().empty());  // nothing runs by itself

    EXPECT_TRUE(queue.runNext());
    EXPECT_EQ(trail.entries(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(queue.pendingCount(), 1u);

    EXPECT_EQ(queue.runAll(), 2u);  // b, then c which b posted
    EXPECT_EQ(trail.entries(), (std::vector<std::string>{"a", "b", "c"}));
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
