// Posting to the main thread: the manual form tests pump and the Qt form.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "base/manual_main_thread_poster.h"
#include "base/qt/qt_main_thread_poster.h"

namespace orvane::base {
namespace {

TEST(ManualMainThreadPosterTest, RunsNothingUntilPumpedThenAllInOrderIncludingTasksPostedMeanwhile) {
    ManualMainThreadPoster poster;
    std::vector<std::string> ran;
    poster.post([&] {
        ran.push_back("a");
        // Capturing the poster by reference works because it outlives the pump that runs this
        // task.
        poster.post([&] { ran.push_back("c"); });  // from a running task: joins the end of the line
    });
    poster.post([&] { ran.push_back("b"); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(poster.pendingCount(), 2u);

    // The count includes tasks posted during the pump: two were waiting and the first added one,
    // which makes 3.
    EXPECT_EQ(poster.pump(), 3u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(poster.pendingCount(), 0u);
    EXPECT_EQ(poster.pump(), 0u);
}

TEST(ManualMainThreadPosterTest, RunNextRunsOneTaskOnThePumpingThread) {
    ManualMainThreadPoster poster;
    std::vector<std::thread::id> ranOn;
    // The posting thread is joined before anything runs, so the recorded ids can only tell who
    // pumped, and the vector needs no lock.
    std::thread other([&] {
        poster.post([&] { ranOn.push_back(std::this_thread::get_id()); });
        poster.post([&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    other.join();

    EXPECT_TRUE(poster.runNext());
    EXPECT_EQ(ranOn, (std::vector<std::thread::id>{std::this_thread::get_id()}));
    EXPECT_EQ(poster.pendingCount(), 1u);
    EXPECT_TRUE(poster.runNext());
    // An empty queue is reported as false; the call does not wait for a task.
    EXPECT_FALSE(poster.runNext());
}

TEST(ManualMainThreadPosterTest, TasksLeftWhenThePosterGoesAreDestroyedUnrun) {
    // The copy captured by the task is a second owner. The count returns to 1 only if the closure
    // itself was destroyed, not merely skipped.
    auto alive = std::make_shared<int>(0);
    bool ran = false;
    {
        ManualMainThreadPoster poster;
        poster.post([alive, &ran] { ran = true; });
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(alive.use_count(), 1);  // the task and its captures are gone
}

// Runs the event loop until `done` or a generous time-out.
void runEventLoopUntil(const std::function<bool()>& done) {
    // Checks the condition about every millisecond and gives up after 10 seconds without reporting
    // it, so callers must test their condition again. The time-out is tied to the loop object, so
    // it cannot fire once the loop is gone.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    poll.start(1);
    loop.exec();
}

TEST(QtMainThreadPosterTest, TasksPostedFromAnotherThreadRunOnTheMainThreadInOrder) {
    QtMainThreadPoster poster;
    std::vector<int> ran;
    // Atomic because a task running on the wrong thread would write it from there.
    std::atomic<bool> allOnMain = true;
    QThread* const mainThread = QCoreApplication::instance()->thread();
    std::thread other([&] {
        for (int i = 0; i < 50; ++i) {
            // The number is captured by value, since the loop has moved on by the time the task
            // runs.
            poster.post([&, i] {
                if (QThread::currentThread() != mainThread) allOnMain = false;
                ran.push_back(i);
            });
        }
    });
    other.join();
    EXPECT_TRUE(ran.empty());  // nothing runs before the event loop turns

    runEventLoopUntil([&] { return ran.size() == 50; });
    // Stops here after a time-out, before the loop below reads past the end.
    ASSERT_EQ(ran.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(allOnMain);
}

TEST(QtMainThreadPosterTest, TasksStillQueuedWhenThePosterGoesNeverRun) {
    bool ran = false;
    {
        QtMainThreadPoster poster;
        poster.post([&ran] { ran = true; });
    }
    bool later = false;
    // That a task does not run cannot be waited for directly. This second poster's task is queued
    // later, so once it has run, the earlier one would have had its turn.
    QtMainThreadPoster witness;
    witness.post([&later] { later = true; });
    runEventLoopUntil([&] { return later; });
    ASSERT_TRUE(later);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace orvane::base
