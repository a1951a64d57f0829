// Timers behind one interface, so production runs them on the event loop and
// tests on virtual time. Every timer is owned by a handle that cancels it when
// destroyed; keep the handle as a member of whatever the callback touches, and
// the callback can never outlive its owner.
#pragma once

#include "base/clock.h"
#include "base/lifetime_guard.h"

#include <functional>
#include <memory>

namespace orvane::base {

// Owns one scheduled timer. Destroying, reassigning or cancel() stops it for
// good, also from inside the timer's own callback (the running callback
// finishes; it is never called again). An empty handle owns nothing.
class [[nodiscard]] TimerHandle {
public:
    // What a scheduler puts behind a handle; destroying it cancels the timer.
    class Source {
    public:
        virtual ~Source() = default;
        // True while the timer may still fire.
        virtual bool isActive() const = 0;
    };

    TimerHandle() = default;
    explicit TimerHandle(std::unique_ptr<Source> source) : source_(std::move(source)) {}
    TimerHandle(TimerHandle&&) noexcept = default;
    TimerHandle& operator=(TimerHandle&&) noexcept = default;
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle() = default;

    void cancel() { source_.reset(); }

    // A one-shot timer is active until it fires; a repeating one until cancelled.
    bool isActive() const { return source_ != nullptr && source_->isActive(); }

private:
    std::unique_ptr<Source> source_;
};

// Thread use: an implementation belongs to one thread (the Qt one to the
// thread that created it, normally the main thread; the virtual one to the
// test's thread). Schedule, cancel and destroy handles only there; callbacks
// run there.
class Scheduler {
public:
    using Callback = std::function<void()>;

    // Longest delay or interval a timer accepts (about 24.8 days, what an
    // event-loop timer can hold); longer ones throw std::invalid_argument.
    static constexpr Microseconds kLongestDelay = std::chrono::milliseconds(2147483647);

    virtual ~Scheduler() = default;

    // The clock this scheduler's time follows.
    virtual const Clock& clock() const = 0;

    // Calls `callback` once after `delay` (a negative delay counts as zero).
    virtual TimerHandle scheduleOnce(Microseconds delay, Callback callback) = 0;

    // Calls `callback` every `interval` (which must be positive) until the
    // handle goes; the first call comes one interval from now.
    virtual TimerHandle scheduleRepeating(Microseconds interval, Callback callback) = 0;

    // Dead once this scheduler is destroyed. Work that waits on something
    // else (a socket) and schedules after the wait checks it first: whoever
    // lent it the scheduler may have gone meanwhile, and handles already
    // held stay safe to drop, but nothing new may be scheduled.
    LifetimeWatch lifetime() const { return lifetime_.watch(); }

protected:
    // Clamps a one-shot delay and refuses delays and intervals no timer can hold.
    static Microseconds checkedDelay(Microseconds delay);
    static Microseconds checkedInterval(Microseconds interval);

private:
    // The base's, so destroyed after the implementation's members: while
    // those go the watch still reads alive (releasing a timer's callback
    // must not schedule).
    LifetimeGuard lifetime_;
};

}  // namespace orvane::base
