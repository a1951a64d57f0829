// Scheduler: virtual time ordering and handle lifetimes, and the same handle
// rules on real Qt timers.
#include "base/qt/qt_scheduler.h"
#include "base/system_clock.h"
#include "base/virtual_scheduler.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::base {
namespace {

using namespace std::chrono_literals;

// GoogleTest builds a new fixture for each test, so every test starts with its own clock and a
// scheduler with nothing pending. Handles local to a test body are destroyed before either member.
class VirtualSchedulerTest : public ::testing::Test {
protected:
    // Equals the sum of the advances so far because the virtual steady clock starts at its epoch.
    Microseconds elapsed() const { return clock.steadyNow().time_since_epoch(); }

    VirtualClock clock;
    // Built from the clock, so it must be declared after it: members are initialised in
    // declaration order and destroyed in reverse.
    VirtualScheduler scheduler{clock};
};

TEST_F(VirtualSchedulerTest, HourlyTimerFiresTwentyFourTimesInADay) {
    std::vector<Microseconds> firedAt;
    const Instant wallStart = clock.now();
    TimerHandle hourly = scheduler.scheduleRepeating(3600s, [&] { firedAt.push_back(elapsed()); });

    // The 24th firing is due exactly when the advance ends, so this also checks that the end is
    // inclusive.
    scheduler.advanceBy(24h);

    ASSERT_EQ(firedAt.size(), 24u);
    // The first firing comes after a full interval, not at once: index 0 is due at 1 h and index
    // 23 at 24 h.
    for (std::size_t i = 0; i < firedAt.size(); ++i) EXPECT_EQ(firedAt[i], std::chrono::hours(i + 1));
    EXPECT_EQ(clock.now() - wallStart, 24h);
    EXPECT_TRUE(hourly.isActive());
}

TEST_F(VirtualSchedulerTest, FiresInDueOrderThenSchedulingOrder) {
    std::vector<std::string> order;
    // Each handle needs a name even if it is not read later, since a discarded handle would cancel
    // its timer at once.
    TimerHandle late = scheduler.scheduleOnce(30ms, [&] { order.push_back("late"); });
    TimerHandle tieA = scheduler.scheduleOnce(20ms, [&] { order.push_back("tieA"); });
    TimerHandle early = scheduler.scheduleOnce(10ms, [&] { order.push_back("early"); });
    TimerHandle tieB = scheduler.scheduleOnce(20ms, [&] { order.push_back("tieB"); });
    TimerHandle beyond = scheduler.scheduleOnce(31ms, [&] { order.push_back("beyond"); });

    // Ends on the due time of "late", which must still fire, and 1 ms short of "beyond", which
    // must stay pending.
    scheduler.advanceBy(30ms);

    EXPECT_EQ(order, (std::vector<std::string>{"early", "tieA", "tieB", "late"}));
    EXPECT_FALSE(early.isActive());
    EXPECT_TRUE(beyond.isActive());
    EXPECT_EQ(scheduler.pendingCount(), 1u);
}

TEST_F(VirtualSchedulerTest, ClockShowsEachTimersDueTimeWhileItRuns) {
    const Instant wallStart = clock.now();
    std::vector<Microseconds> seen;
    // One callback reads the wall clock and the other the steady clock, so both must already stand
    // at the due time when a callback runs.
    TimerHandle first = scheduler.scheduleOnce(250ms, [&] { seen.push_back(clock.now() - wallStart); });
    TimerHandle second = scheduler.scheduleOnce(700ms, [&] { seen.push_back(elapsed()); });

    scheduler.advanceBy(1s);

    EXPECT_EQ(seen, (std::vector<Microseconds>{250ms, 700ms}));
    // After the last callback at 700 ms the clock still moves on to the end of the advance.
    EXPECT_EQ(elapsed(), 1s);
}

TEST_F(VirtualSchedulerTest, CallbackSchedulesAnotherWithinTheSameAdvance) {
    std::vector<Microseconds> firedAt;
    // These handles live outside the callback that fills them. As locals of the callback they
    // would be destroyed when it returned, cancelling the timers it had just scheduled.
    TimerHandle chained;
    TimerHandle now;
    TimerHandle first = scheduler.scheduleOnce(100ms, [&] {
        firedAt.push_back(elapsed());
        chained = scheduler.scheduleOnce(100ms, [&] { firedAt.push_back(elapsed()); });
        now = scheduler.scheduleOnce(0ms, [&] { firedAt.push_back(elapsed()); });
    });
    TimerHandle tooLate = scheduler.scheduleOnce(250ms, [&] { firedAt.push_back(elapsed()); });

    // The chained timer is due at 100 + 100 = 200 ms, exactly the end, so work added during an
    // advance must be picked up by that same advance.
    scheduler.advanceBy(200ms);

    // The zero-delay timer runs at the scheduling callback's time, after it.
    EXPECT_EQ(firedAt, (std::vector<Microseconds>{100ms, 100ms, 200ms}));
    EXPECT_TRUE(tooLate.isActive());
}

TEST_F(VirtualSchedulerTest, DestroyedOwnerNeverFires) {
    struct Owner {
        int fired = 0;
        TimerHandle timer;
    };
    int firedTotal = 0;
    auto owner = std::make_unique<Owner>();
    // The callback points back at the object that owns its handle. That holds only while
    // destroying the handle stops the timer, which is the rule under test.
    Owner* raw = owner.get();
    owner->timer = scheduler.scheduleRepeating(1s, [raw, &firedTotal] {
        ++raw->fired;  // would be a use after free under ASan if it ran
        ++firedTotal;
    });
    scheduler.advanceBy(2s);
    EXPECT_EQ(firedTotal, 2);

    // Destroys the handle along with its owner. The total is kept outside the owner so that it can
    // still be read afterwards.
    owner.reset();
    scheduler.advanceBy(10s);

    EXPECT_EQ(firedTotal, 2);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(VirtualSchedulerTest, CancelsItselfFromInsideItsCallback) {
    int fired = 0;
    TimerHandle repeating;
    repeating = scheduler.scheduleRepeating(1s, [&] {
        // The third firing, at 3 s, cancels the timer while its callback is still running; the
        // seven due times from 4 s to 10 s must then pass without a call.
        if (++fired == 3) repeating.cancel();
    });

    scheduler.advanceBy(10s);

    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(repeating.isActive());
}

TEST_F(VirtualSchedulerTest, ReplacingAHandleCancelsTheOldTimer) {
    std::vector<std::string> fired;
    TimerHandle slot = scheduler.scheduleOnce(1s, [&] { fired.push_back("old"); });
    // The right-hand side is evaluated first, so both timers exist for a moment; the assignment
    // then drops the old one.
    slot = scheduler.scheduleOnce(2s, [&] { fired.push_back("new"); });

    // Passes both due times, so an old timer that was still alive would show up in the list.
    scheduler.advanceBy(3s);

    EXPECT_EQ(fired, (std::vector<std::string>{"new"}));
}

TEST_F(VirtualSchedulerTest, HandleMayOutliveTheScheduler) {
    TimerHandle survivor;
    {
        VirtualScheduler shortLived(clock);
        survivor = shortLived.scheduleOnce(1s, [] {});
    }
    // Active here means neither fired nor cancelled, not that the timer can still fire. Cancelling
    // must work without reaching for the destroyed scheduler.
    EXPECT_TRUE(survivor.isActive());
    survivor.cancel();
    EXPECT_FALSE(survivor.isActive());
}

TEST_F(VirtualSchedulerTest, RefusesBadArguments) {
    // A zero interval would be due again at the same instant forever, so an advance could not
    // finish. A one-shot accepts a zero delay.
    EXPECT_THROW((void)scheduler.scheduleRepeating(0s, [] {}), std::invalid_argument);
    EXPECT_THROW((void)scheduler.scheduleOnce(Scheduler::kLongestDelay + 1ms, [] {}), std::invalid_argument);
    EXPECT_THROW(scheduler.advanceBy(-1ms), std::invalid_argument);

    // The callback advances the scheduler that is already advancing it; the exception passes out
    // through the outer call.
    TimerHandle reentrant = scheduler.scheduleOnce(1s, [&] { scheduler.advanceBy(1s); });
    EXPECT_THROW(scheduler.advanceBy(1s), std::logic_error);
    // The scheduler stays usable after a callback threw.
    int fired = 0;
    // The delay counts from wherever the failed advance left the clock, so one more second reaches
    // it.
    TimerHandle after = scheduler.scheduleOnce(1s, [&] { ++fired; });
    scheduler.advanceBy(1s);
    EXPECT_EQ(fired, 1);
}

// Real Qt timers: the same handle rules on the event loop.
class QtSchedulerTest : public ::testing::Test {
protected:
    // Runs the event loop until `done` or a generous limit.
    template <typename Predicate>
    void runUntil(Predicate done, std::chrono::milliseconds limit = 5s) {
        // Reaching the deadline is not a failure here; the call simply returns, so callers must
        // check their own results afterwards.
        const SteadyTime deadline = clock.steadyNow() + limit;
        while (!done() && clock.steadyNow() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        }
    }

    SystemClock clock;
    QtScheduler scheduler{clock};
};

TEST_F(QtSchedulerTest, FiresOnceAfterItsDelay) {
    int fired = 0;
    // Taken before scheduling, so the measured time can exceed the delay but a timer firing early
    // is still caught. There is no upper bound, as a busy machine may be late.
    const SteadyTime start = clock.steadyNow();
    SteadyTime firedAt{};
    TimerHandle once = scheduler.scheduleOnce(30ms, [&] {
        ++fired;
        firedAt = clock.steadyNow();
    });
    EXPECT_TRUE(once.isActive());

    runUntil([&] { return fired > 0; });
    // The predicate never holds, so the loop runs for the full 60 ms, twice the timer's delay.
    runUntil([] { return false; }, 60ms);  // a one-shot must not come back

    EXPECT_EQ(fired, 1);
    EXPECT_GE(firedAt - start, 30ms);
    EXPECT_FALSE(once.isActive());
}

TEST_F(QtSchedulerTest, DestroyedAndSelfCancelledTimersStop) {
    int destroyedFired = 0;
    int repeatingFired = 0;
    int witnessFired = 0;
    TimerHandle destroyed = scheduler.scheduleOnce(10ms, [&] { ++destroyedFired; });
    TimerHandle repeating;
    repeating = scheduler.scheduleRepeating(5ms, [&] {
        if (++repeatingFired == 2) repeating = TimerHandle();  // destroys its own timer mid-call
    });
    // Proves that the loop ran long enough for the other counts to mean something: 80 ms is well
    // past the destroyed timer's 10 ms and leaves room for many more 5 ms repeats.
    TimerHandle witness = scheduler.scheduleOnce(80ms, [&] { ++witnessFired; });
    destroyed = TimerHandle();

    runUntil([&] { return witnessFired > 0; });

    EXPECT_EQ(destroyedFired, 0);
    EXPECT_EQ(repeatingFired, 2);
    EXPECT_EQ(witnessFired, 1);
}

}  // namespace
}  // namespace orvane::base

// The coroutine helpers on real Qt timers, as production runs them.
#include "base/qt/sleep.h"
#include "base/qt/with_timeout.h"

#include <QCoro/QCoroTask>

namespace orvane::base {
namespace {

// Needs 60 ms, three times the limit it is raced against below.
QCoro::Task<int> slowAnswer(Scheduler& scheduler) {
    co_await sleepFor(scheduler, std::chrono::milliseconds(60));
    co_return 1;
}

QCoro::Task<std::string> raceOnRealTimers(Scheduler& scheduler) {
    // The scheduler is passed as a parameter, which the coroutine frame keeps; a capture would
    // live in the temporary closure instead.
    const int quick = co_await withTimeout(scheduler, std::chrono::seconds(5), [](Scheduler& s) -> QCoro::Task<int> {
        co_await sleepFor(s, std::chrono::milliseconds(5));
        co_return 7;
    }(scheduler));
    std::string slow = "finished";
    try {
        co_await withTimeout(scheduler, std::chrono::milliseconds(20), slowAnswer(scheduler));
    } catch (const TimeoutError&) {
        // Reached about 20 ms in, with some 40 ms of the loser's sleep left, which the 100 ms
        // sleep below covers.
        slow = "timed out";
    }
    // Let the loser finish so no coroutine is left suspended at exit.
    co_await sleepFor(scheduler, std::chrono::milliseconds(100));
    co_return "quick=" + std::to_string(quick) + " slow=" + slow;
}

TEST_F(QtSchedulerTest, CoroutineHelpersRunOnTheEventLoop) {
    // Spins an event loop until the task ends, so the timers behind the sleeps can fire. One
    // string carries both outcomes.
    EXPECT_EQ(QCoro::waitFor(raceOnRealTimers(scheduler)), "quick=7 slow=timed out");
}

}  // namespace
}  // namespace orvane::base
