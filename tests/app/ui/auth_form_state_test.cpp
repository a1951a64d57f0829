// The sign-in forms' state without a window: the code cooldown on virtual
// time and the guarded action's one-at-a-time rule and failure message.
#include "app/ui/pages/guarded_action.h"
#include "app/ui/pages/sms_code_cooldown.h"
#include "base/qt/detach.h"
#include "base/qt/shared_promise.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace orvane::app::ui {
namespace {

using namespace std::chrono_literals;

// Drives a cooldown counter and a guarded coroutine runner directly, so the test picks each moment
// of time and completion. The cooldown gets a scheduler built on a virtual clock: seconds pass
// through advanceBy, and pendingCount tells whether a timer is still held. The guard gets a
// function that turns an exception into text, and its actions suspend on a shared promise, so its
// busy state can be checked before the promise is set. For both, one test destroys the object in
// mid-work.
TEST(SmsCodeCooldownTest, CountsDownFromSixtyOncePerSecondAndRestartsAtSixty) {
    base::VirtualClock clock;
    base::VirtualScheduler scheduler(clock);
    SmsCodeCooldown cooldown(scheduler);
    EXPECT_EQ(cooldown.secondsLeft(), 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "idle: no timer";

    cooldown.start();
    EXPECT_EQ(cooldown.secondsLeft(), 60);
    // 999 ms and then 1 ms pin the first tick to exactly one second; 58 s more take 59 down to 1.
    scheduler.advanceBy(999ms);
    EXPECT_EQ(cooldown.secondsLeft(), 60);
    scheduler.advanceBy(1ms);
    EXPECT_EQ(cooldown.secondsLeft(), 59);
    scheduler.advanceBy(58s);
    EXPECT_EQ(cooldown.secondsLeft(), 1);
    scheduler.advanceBy(1s);
    EXPECT_EQ(cooldown.secondsLeft(), 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "the last tick ends the timer";

    cooldown.start();
    scheduler.advanceBy(30s);
    // 30 seconds are still left here, and start() goes back to the full 60 instead of ignoring the
    // call.
    cooldown.start();
    EXPECT_EQ(cooldown.secondsLeft(), 60) << "a new send restarts at 60";
    scheduler.advanceBy(60s);
    EXPECT_EQ(cooldown.secondsLeft(), 0);
}

TEST(SmsCodeCooldownTest, GoingWithItsPageLeavesNoTimer) {
    base::VirtualClock clock;
    base::VirtualScheduler scheduler(clock);
    auto cooldown = std::make_unique<SmsCodeCooldown>(scheduler);
    cooldown->start();
    scheduler.advanceBy(5s);
    cooldown.reset();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advanceBy(60s);  // nothing left to fire into the gone object
}

class GuardedActionTest : public ::testing::Test {
protected:
    // The "cleaned: " prefix proves that a message went through this function and was not copied
    // straight from what().
    GuardedActionTest()
        : guard_(std::make_unique<GuardedAction>([](std::exception_ptr failure) {
              try {
                  std::rethrow_exception(failure);
              } catch (const std::exception& error) {
                  return QStringLiteral("cleaned: ") + QString::fromUtf8(error.what());
              }
          })) {}

    // An action that waits for `release`, then fails when `failWith` is set.
    GuardedAction::Action heldAction(std::shared_ptr<base::SharedPromise<>> release, const char* failWith = nullptr) {
        // Captures live in the closure, not in the coroutine frame, so the closure must stay alive
        // until the coroutine ends.
        return [this, release, failWith]() -> QCoro::Task<> {
            // Counted before the wait, so an action that was turned away shows as an unchanged
            // count.
            ++started_;
            co_await release->wait();
            if (failWith != nullptr) throw std::runtime_error(failWith);
        };
    }

    std::unique_ptr<GuardedAction> guard_;
    int started_ = 0;
};

TEST_F(GuardedActionTest, RunsOneAtATimeClearsTheMessageAndShowsAFailureCleaned) {
    guard_->showInformation(QStringLiteral("验证码已发送"));
    auto release = std::make_shared<base::SharedPromise<>>();
    base::detach(guard_->run(heldAction(release, "Exception: 账号或密码错误")));
    EXPECT_TRUE(guard_->busy());
    EXPECT_TRUE(guard_->message().isEmpty()) << "an action starts without the old message";

    base::detach(guard_->run(heldAction(std::make_shared<base::SharedPromise<>>())));
    EXPECT_EQ(started_, 1) << "a second action while busy does not start";

    // The checks below turn no event loop, so the action has to resume, throw and be handled
    // inside this call.
    release->setValue();
    EXPECT_FALSE(guard_->busy());
    EXPECT_EQ(guard_->message(), QStringLiteral("cleaned: Exception: 账号或密码错误"));
    EXPECT_TRUE(guard_->messageIsError());

    auto next = std::make_shared<base::SharedPromise<>>();
    base::detach(guard_->run(heldAction(next)));
    next->setValue();
    EXPECT_EQ(started_, 2);
    EXPECT_TRUE(guard_->message().isEmpty()) << "a success leaves no error behind";
    EXPECT_FALSE(guard_->busy());
}

TEST_F(GuardedActionTest, AnActionEndingAfterItsPageWentChangesNothing) {
    auto release = std::make_shared<base::SharedPromise<>>();
    bool finished = false;
    // Passed as parameters, not captured: parameters move into the coroutine frame, while this
    // temporary closure is gone after the statement.
    [](QCoro::Task<> running, bool& finished) -> QCoro::Task<> {
        co_await std::move(running);
        finished = true;
    }(guard_->run(heldAction(release, "too late")), finished);
    // Destroyed while its run is suspended. If "too late" escaped from the run, the line that sets
    // finished would be skipped.
    guard_.reset();
    release->setValue();
    EXPECT_TRUE(finished) << "the run ends quietly, without throwing";
}

}  // namespace
}  // namespace orvane::app::ui
