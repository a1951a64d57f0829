// VirtualScheduler: an ordered queue of timers fired by hand-moved time.
#include "base/virtual_scheduler.h"

#include <stdexcept>

namespace orvane::base {

// Shared by the queue and the timer's handle, so either may go first: a handle
// that outlives the scheduler only marks a dead entry as cancelled.
struct VirtualScheduler::Entry {
    Microseconds interval{0};  // zero for a one-shot timer
    // Held through a shared_ptr so a callback that cancels itself is not
    // destroyed while it runs: the firing loop keeps its own reference.
    std::shared_ptr<Callback> callback;
    bool finished = false;  // fired (one-shot) or cancelled
};

namespace {

class VirtualTimerSource final : public TimerHandle::Source {
public:
    explicit VirtualTimerSource(std::shared_ptr<VirtualScheduler::Entry> entry) : entry_(std::move(entry)) {}
    ~VirtualTimerSource() override {
        entry_->finished = true;
        entry_->callback.reset();  // releases what the callback captured
    }
    bool isActive() const override { return !entry_->finished; }

private:
    std::shared_ptr<VirtualScheduler::Entry> entry_;
};

// Resets a flag on every way out, exceptions from callbacks included.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

VirtualScheduler::VirtualScheduler(VirtualClock& clock) : clock_(clock) {}

VirtualScheduler::~VirtualScheduler() = default;

TimerHandle VirtualScheduler::scheduleOnce(Microseconds delay, Callback callback) {
    return add(checkedDelay(delay), Microseconds(0), std::move(callback));
}

TimerHandle VirtualScheduler::scheduleRepeating(Microseconds interval, Callback callback) {
    return add(checkedInterval(interval), interval, std::move(callback));
}

TimerHandle VirtualScheduler::add(Microseconds delay, Microseconds interval, Callback callback) {
    auto entry = std::make_shared<Entry>();
    entry->interval = interval;
    entry->callback = std::make_shared<Callback>(std::move(callback));
    queue_.emplace(Key{clock_.steadyNow() + delay, nextSequence_++}, entry);
    return TimerHandle(std::make_unique<VirtualTimerSource>(std::move(entry)));
}

void VirtualScheduler::advanceBy(Microseconds step) {
    if (step.count() < 0) throw std::invalid_argument("virtual time cannot move backwards");
    advanceTo(clock_.steadyNow() + step);
}

void VirtualScheduler::advanceTo(SteadyTime target) {
    if (advancing_) throw std::logic_error("virtual time advanced from inside a timer callback");
    if (target < clock_.steadyNow()) throw std::invalid_argument("virtual time cannot move backwards");
    FlagScope scope(advancing_);

    for (;;) {
        dropCancelledAtFront();
        if (queue_.empty() || queue_.begin()->first.first > target) break;

        auto node = queue_.extract(queue_.begin());
        const SteadyTime due = node.key().first;
        std::shared_ptr<Entry> entry = node.mapped();
        if (due > clock_.steadyNow()) clock_.advanceTo(due);

        // Re-arm before the call so the callback sees itself active and can cancel itself.
        std::shared_ptr<Callback> callback;
        if (entry->interval.count() > 0) {
            callback = entry->callback;
            node.key() = Key{due + entry->interval, nextSequence_++};
            queue_.insert(std::move(node));
        } else {
            // A one-shot timer lets go of its captures once it has run.
            callback = std::move(entry->callback);
            entry->finished = true;
        }
        if (callback && *callback) (*callback)();
    }
    if (clock_.steadyNow() < target) clock_.advanceTo(target);
}

std::optional<SteadyTime> VirtualScheduler::nextDueTime() {
    dropCancelledAtFront();
    if (queue_.empty()) return std::nullopt;
    return queue_.begin()->first.first;
}

std::size_t VirtualScheduler::pendingCount() const {
    std::size_t count = 0;
    for (const auto& [key, entry] : queue_) {
        if (!entry->finished) ++count;
    }
    return count;
}

void VirtualScheduler::dropCancelledAtFront() {
    while (!queue_.empty() && queue_.begin()->second->finished) queue_.erase(queue_.begin());
}

}  // namespace orvane::base
