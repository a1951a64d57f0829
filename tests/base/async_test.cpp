// Async helpers over QCoro, driven by virtual time: shared promises, time-outs,
// detached tasks, the serial queue and lifetime guards.
#include "base/lifetime_guard.h"
#include "base/qt/detach.h"
#include "base/qt/serial_task_queue.h"
#include "base/qt/shared_promise.h"
#include "base/qt/sleep.h"
#include "base/qt/then_always.h"
#include "base/qt/with_timeout.h"
#include "base/virtual_scheduler.h"
#include "tests/support/recording_log_sink.h"
#include "tests/support/virtual_time.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::base {
namespace {

using namespace std::chrono_literals;
using testing::runWithVirtualTime;

// Runs coroutine helpers on a virtual clock, so waits of seconds or hours cost no real time. Each
// test gets its own clock and scheduler; its coroutines suspend on a scheduler sleep or a shared
// promise. The test resumes them by advancing the scheduler, settling the promise, processing
// events or passing a task to runWithVirtualTime. Outcomes go into local variables that the
// coroutines reach by pointer or reference, so those locals must outlive the coroutines' last use
// of them.
class AsyncTest : public ::testing::Test {
protected:
    // The virtual clock starts at zero, so the time since its epoch is the time the test has
    // spent.
    Microseconds elapsed() const { return clock.steadyNow().time_since_epoch(); }

    // Declared before the scheduler, which is built from it and must be destroyed first.
    VirtualClock clock;
    VirtualScheduler scheduler{clock};
};

// Turns each way the wait can end into one log line. Callers drop the returned task: a QCoro task
// starts at once and its coroutine goes on without it. The label is taken by value to survive the
// suspension, and the promise is not named again after it, so the promise may die meanwhile.
QCoro::Task<> awaitInto(const SharedPromise<std::string>& promise, std::string label, std::vector<std::string>* log) {
    try {
        const std::string value = co_await promise.wait();
        log->push_back(label + ":" + value);
    } catch (const PromiseAbandoned&) {
        log->push_back(label + ":abandoned");
    } catch (const std::exception& error) {
        log->push_back(label + ":error " + error.what());
    }
}

TEST_F(AsyncTest, EveryAwaiterOfASharedPromiseResumes) {
    SharedPromise<std::string> promise;
    std::vector<std::string> log;
    awaitInto(promise, "first", &log);
    awaitInto(promise, "second", &log);
    EXPECT_TRUE(log.empty());

    // Settling resumes the waiting coroutines in the order they began to wait, before the call
    // returns; no event loop turn is needed before the log is checked.
    promise.setValue("ready");
    promise.setValue("ignored");  // the first settlement wins
    awaitInto(promise, "late", &log);  // already settled: no suspension

    EXPECT_EQ(log, (std::vector<std::string>{"first:ready", "second:ready", "late:ready"}));
}

TEST_F(AsyncTest, SharedPromiseExceptionReachesEveryAwaiter) {
    SharedPromise<std::string> promise;
    std::vector<std::string> log;
    awaitInto(promise, "a", &log);
    awaitInto(promise, "b", &log);

    promise.setException(std::make_exception_ptr(std::runtime_error("refused")));

    EXPECT_EQ(log, (std::vector<std::string>{"a:error refused", "b:error refused"}));
}

TEST_F(AsyncTest, AbandonedPromiseReleasesItsAwaitersLaterFromTheEventLoop) {
    std::vector<std::string> log;
    {
        SharedPromise<std::string> neverSettled;
        awaitInto(neverSettled, "a", &log);
        awaitInto(neverSettled, "b", &log);
    }
    // Not from inside the destructor: the owner may be half destroyed there.
    EXPECT_TRUE(log.empty());

    // The release of both awaiters was queued, so it happens only once events are processed.
    QCoreApplication::processEvents();

    // Both coroutine frames finished, so LeakSanitizer sees nothing left over.
    EXPECT_EQ(log, (std::vector<std::string>{"a:abandoned", "b:abandoned"}));
}

QCoro::Task<int> answerAfter(Scheduler& scheduler, Microseconds delay, int answer) {
    co_await sleepFor(scheduler, delay);
    co_return answer;
}

TEST_F(AsyncTest, OperationFinishingFirstWinsOverTheTimeout) {
    const int answer = runWithVirtualTime(scheduler, withTimeout(scheduler, 5s, answerAfter(scheduler, 2s, 42)));

    EXPECT_EQ(answer, 42);
    EXPECT_EQ(scheduler.pendingCount(), 0u);  // the time-out timer went with the wait
}

// Returns the virtual time at which the time-out arrived, or -1 microseconds if the operation
// finished instead, which no real reading can equal. The clock is read inside the handler because
// it may have moved on before the caller sees the result.
QCoro::Task<Microseconds> timeOutAt(Scheduler& scheduler, const VirtualClock& clock) {
    try {
        co_await withTimeout(scheduler, 3s, answerAfter(scheduler, 1h, 0));
    } catch (const TimeoutError& error) {
        EXPECT_EQ(error.limit(), 3s);
        co_return clock.steadyNow().time_since_epoch();
    }
    co_return Microseconds(-1);
}

TEST_F(AsyncTest, TimeoutFiresOnVirtualTime) {
    // The steps end at 0.7, 1.4, 2.1, 2.8 and 3.5 s, so the limit falls inside the fifth one. The
    // timer must still see the clock at 3 s and not at the step's end.
    const Microseconds firedAt = runWithVirtualTime(scheduler, timeOutAt(scheduler, clock), 700ms);

    EXPECT_EQ(firedAt, 3s);  // exactly the limit, though the loop steps by 700 ms
    // The losing operation still runs to its end without harm.
    scheduler.advanceBy(1h);
    // The operation's sleep was due at one hour and the clock is now past that, so its timer is
    // gone too.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// The message is taken by value because it is used after the sleep, when a caller's temporary
// would be gone.
QCoro::Task<> failAfter(Scheduler& scheduler, Microseconds delay, std::string message) {
    co_await sleepFor(scheduler, delay);
    throw std::runtime_error(message);
}

TEST_F(AsyncTest, ExceptionOfADetachedTaskReachesTheHook) {
    std::vector<std::string> caught;
    // Declared after `caught`, which it captures by reference, so the hook is destroyed first.
    const ScopedDetachedExceptionHook hook([&caught](std::exception_ptr error) {
        // An exception_ptr cannot be inspected directly; rethrowing it is the way to reach the
        // message.
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& exception) {
            caught.push_back(exception.what());
        }
    });

    detach(failAfter(scheduler, 1s, "upload broke"));
    EXPECT_TRUE(caught.empty());
    scheduler.advanceBy(1s);

    EXPECT_EQ(caught, (std::vector<std::string>{"upload broke"}));
}

TEST_F(AsyncTest, DefaultHookLogsTheExceptionRedacted) {
    const testing::LogCapture capture;
    detach(failAfter(scheduler, 0s, "refresh failed for access_token=AT-1"));
    // A zero delay is due at once, so the clock need not move.
    scheduler.runDue();

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].category, "async");
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].message, "detached task failed: refresh failed for access_token=***");
}

TEST_F(AsyncTest, SerialQueueKeepsOrderWhileItsJobsAwait) {
    SerialTaskQueue queue;
    std::vector<std::string> events;
    const auto job = [this, &events](std::string name, Microseconds work) {
        // The queue receives a callable and not a running task, so a job starts only when its turn
        // comes. The coroutine's captures live in this closure and not in its frame, so the
        // closure must stay alive until the coroutine ends.
        return [this, &events, name, work]() -> QCoro::Task<std::string> {
            events.push_back(name + " start");
            co_await sleepFor(scheduler, work);
            events.push_back(name + " end");
            if (name == "broken") throw std::runtime_error("job failed");
            co_return name;
        };
    };
    // The longest job first: without the queue the short ones would finish before it.
    QCoro::Task<std::string> first = queue.enqueue(job("slow", 3s));
    QCoro::Task<std::string> second = queue.enqueue(job("broken", 1s));
    QCoro::Task<std::string> third = queue.enqueue(job("quick", 10ms));
    EXPECT_EQ(events, (std::vector<std::string>{"slow start"}));

    // Waiting for the last job first forces the two before it to finish. Their results stay in
    // their own tasks and are collected below without spending more time.
    EXPECT_EQ(runWithVirtualTime(scheduler, std::move(third)), "quick");
    EXPECT_EQ(runWithVirtualTime(scheduler, std::move(first)), "slow");
    // The failure goes only to the task of the job that threw; "quick" still had its turn
    // afterwards.
    EXPECT_THROW(runWithVirtualTime(scheduler, std::move(second)), std::runtime_error);
    EXPECT_EQ(events, (std::vector<std::string>{"slow start", "slow end", "broken start", "broken end",
                                                "quick start", "quick end"}));
    // The sum, 4.01 s, shows that the jobs never overlapped; side by side they would have taken 3
    // s.
    EXPECT_EQ(elapsed(), 3s + 1s + 10ms);
}

// An exception set on the gate leaves from the wait, so "task" is logged only when the gate opens
// normally.
QCoro::Task<> passGateThenLog(const SharedPromise<>& gate, std::vector<std::string>* events) {
    co_await gate.wait();
    events->push_back("task");
}

// Leaves `failure` untouched when the task succeeds, so the caller's initial "none" means that
// nothing was thrown.
QCoro::Task<> recordFailure(QCoro::Task<> task, std::string* failure) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        *failure = error.what();
    }
}

TEST_F(AsyncTest, ThenAlwaysRunsItsEndStepOnceTheTaskEndsHoweverItEnds) {
    struct Case {
        const char* name;
        bool taskFails;
        bool endStepFails;
        std::vector<std::string> events;
        std::string failure;
    };
    // An exception from the task still reaches the caller after the end step has run, and one from
    // the end step becomes the failure of a task that had succeeded.
    const std::vector<Case> cases = {
        {"task returns", false, false, {"task", "end"}, "none"},
        {"task throws", true, false, {"end"}, "task broke"},
        {"end step throws", false, true, {"task", "end"}, "end broke"},
    };
    for (const Case& c : cases) {
        SharedPromise<> gate;
        std::vector<std::string> events;
        std::string failure = "none";
        recordFailure(thenAlways(passGateThenLog(gate, &events),
                                 [&events, &c] {
                                     events.push_back("end");
                                     if (c.endStepFails) throw std::runtime_error("end broke");
                                 }),
                      &failure);
        EXPECT_TRUE(events.empty()) << c.name << ": the end step waits for the task";

        // Settling the gate resumes the task, the end step and the recorder before it returns.
        // They are therefore finished before this iteration's locals, which they refer to, go out
        // of scope.
        if (c.taskFails)
            gate.setException(std::make_exception_ptr(std::runtime_error("task broke")));
        else
            gate.setValue();

        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(failure, c.failure) << c.name;
    }
}

// An owner whose coroutine may outlive it.
class Refresher {
public:
    explicit Refresher(int* applied) : applied_(applied) {}

    QCoro::Task<> refresh(const SharedPromise<int>& source) {
        // Taken before the wait, while the owner surely exists. After resuming, only locals of the
        // coroutine may be touched until `alive` has been checked, since `this` may be dangling.
        const LifetimeWatch alive = lifetime_.watch();
        const int value = co_await source.wait();
        if (!alive) co_return;
        values_.push_back(value);  // a use after free under ASan if the guard failed
        *applied_ += value;
    }

private:
    // Borrowed, and shared by both owners in the test, so it sums whatever either of them applies.
    int* applied_;
    std::vector<int> values_;
    LifetimeGuard lifetime_;  // last member: dead before the others go
};

TEST_F(AsyncTest, GuardedCoroutineReturnsQuietlyWhenItsOwnerDied) {
    int applied = 0;
    SharedPromise<int> source;
    auto survivor = std::make_unique<Refresher>(&applied);
    auto doomed = std::make_unique<Refresher>(&applied);
    detach(survivor->refresh(source));
    detach(doomed->refresh(source));

    // Destroys one owner while its coroutine is still waiting. The value then resumes both
    // coroutines, and the sum would be 10 if the second had carried on.
    doomed.reset();
    source.setValue(5);

    EXPECT_EQ(applied, 5);  // only the survivor applied it
}

TEST_F(AsyncTest, RunWithVirtualTimeGivesUpOnAHang) {
    SharedPromise<int> never;
    const auto hang = [](const SharedPromise<int>& promise) -> QCoro::Task<int> { co_return co_await promise.wait(); };
    // Three steps of one hour reach the limit, after which the wait is given up with an exception
    // and the clock stands at exactly 3 h.
    EXPECT_THROW(runWithVirtualTime(scheduler, hang(never), {.step = 1h, .limit = 3h}), std::runtime_error);
    EXPECT_EQ(elapsed(), 3h);
    never.setValue(1);  // lets the abandoned collector finish
}

}  // namespace
}  // namespace orvane::base
