// QtScheduler: one QTimer per handle.
#include "base/qt/qt_scheduler.h"

#include <QObject>
#include <QTimer>

namespace orvane::base {
namespace {

enum class Repeat { Once, Repeating };

class QtTimerSource final : public TimerHandle::Source {
public:
    QtTimerSource(Microseconds delay, Repeat repeat, Scheduler::Callback callback)
        : callback_(std::make_shared<Scheduler::Callback>(std::move(callback))) {
        timer_.setSingleShot(repeat == Repeat::Once);
        timer_.setTimerType(Qt::PreciseTimer);
        // Round up: a timer must never fire before its delay has passed.
        timer_.setInterval(static_cast<int>((delay.count() + 999) / 1000));
        // The timer itself is the context: once it is gone the connection is too.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [callback = callback_]() {
            // The copy keeps the callback alive if it destroys its own handle.
            const std::shared_ptr<Scheduler::Callback> keep = callback;
            if (*keep) (*keep)();
        });
        timer_.start();
    }

    bool isActive() const override { return timer_.isActive(); }

private:
    std::shared_ptr<Scheduler::Callback> callback_;
    QTimer timer_;
};

}  // namespace

QtScheduler::QtScheduler(const Clock& clock) : clock_(clock) {}

TimerHandle QtScheduler::scheduleOnce(Microseconds delay, Callback callback) {
    return TimerHandle(std::make_unique<QtTimerSource>(checkedDelay(delay), Repeat::Once, std::move(callback)));
}

TimerHandle QtScheduler::scheduleRepeating(Microseconds interval, Callback callback) {
    return TimerHandle(
        std::make_unique<QtTimerSource>(checkedInterval(interval), Repeat::Repeating, std::move(callback)));
}

}  // namespace orvane::base
