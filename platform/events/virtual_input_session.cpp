// The virtual input session's delivery order and its handles.
#include "platform/events/virtual_input_session.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace orvane::events {
namespace {

// The keys of what is installed, taken before any callback runs (a callback
// may remove any entry, its own included). Held without allocating for the
// few entries a session has: the Linux source runs this for every keystroke.
class KeySnapshot {
public:
    void add(int key) {
        // count_ stops at 16 once the array is full, and later keys go to the vector, so insertion
        // order runs on from one to the other.
        if (count_ < inline_.size()) {
            inline_[count_++] = key;
        } else {
            overflow_.push_back(key);
        }
    }
    std::size_t size() const { return count_ + overflow_.size(); }
    // The index must be below size(). With 18 keys, index 17 is past the 16 inline ones and reads
    // overflow_[1].
    int operator[](std::size_t index) const { return index < count_ ? inline_[index] : overflow_[index - count_]; }

private:
    std::array<int, 16> inline_{};
    std::size_t count_ = 0;
    std::vector<int> overflow_;
};

}  // namespace

class VirtualInputSession::TapHandle final : public EventTap {
public:
    // The handle holds the session's tables weakly, so it may outlive the session; every method
    // then finds nothing and does nothing.
    TapHandle(std::weak_ptr<Installed> installed, int key) : installed_(std::move(installed)), key_(key) {}
    ~TapHandle() override {
        // Destroying the handle is what uninstalls the tap. This can happen during a delivery,
        // which is why the delivery loops look each key up again.
        if (auto installed = installed_.lock()) installed->taps.erase(key_);
    }
    void setEnabled(bool enabled) override {
        // A tap whose port has died cannot be switched on again; the request is ignored and
        // isEnabled() stays false.
        if (Tap* tap = find(); tap != nullptr && tap->portValid) tap->enabled = enabled;
    }
    bool isEnabled() const override {
        const Tap* tap = find();
        return tap != nullptr && tap->enabled;
    }
    bool isPortValid() const override {
        const Tap* tap = find();
        return tap != nullptr && tap->portValid;
    }

private:
    // The pointer aims into the map node, which stays put while other taps come and go but dies
    // with its own entry. Use it at once and never keep it across a callback.
    Tap* find() const {
        auto installed = installed_.lock();
        if (!installed) return nullptr;
        const auto found = installed->taps.find(key_);
        return found == installed->taps.end() ? nullptr : &found->second;
    }
    std::weak_ptr<Installed> installed_;
    int key_;
};

class VirtualInputSession::MonitorHandle final : public EventMonitor {
public:
    MonitorHandle(std::weak_ptr<Installed> installed, bool local, int key)
        : installed_(std::move(installed)), local_(local), key_(key) {}
    ~MonitorHandle() override {
        auto installed = installed_.lock();
        if (!installed) return;
        (local_ ? installed->localMonitors : installed->globalMonitors).erase(key_);
    }

private:
    std::weak_ptr<Installed> installed_;
    bool local_;
    int key_;
};

// taps_ is a reference into *installed_, so it has to be declared, and thereby initialised, after
// installed_.
VirtualInputSession::VirtualInputSession(std::function<bool()> trusted)
    : trusted_(std::move(trusted)), installed_(std::make_shared<Installed>()), taps_(installed_->taps) {}

VirtualInputSession::~VirtualInputSession() = default;

std::unique_ptr<EventTap> VirtualInputSession::createTap(EventMask mask, TapCallback callback) {
    // Trust is asked only here, at creation; taps already installed keep working if the answer
    // changes later.
    if (tapCreationFails_ || !trusted_()) return nullptr;
    // One counter serves taps and monitors and never goes back. Ascending key order in each map is
    // therefore installation order, and an old handle can never hit a newer entry.
    const int key = ++installed_->lastKey;
    installed_->taps.emplace(key, Tap{mask, std::move(callback)});
    return std::make_unique<TapHandle>(installed_, key);
}

std::unique_ptr<EventMonitor> VirtualInputSession::addLocalMonitor(EventMask mask, LocalMonitorHandler handler) {
    if (localMonitorsRefused_) return nullptr;
    const int key = ++installed_->lastKey;
    installed_->localMonitors.emplace(key, Monitor{mask, std::move(handler), nullptr});
    return std::make_unique<MonitorHandle>(installed_, true, key);
}

std::unique_ptr<EventMonitor> VirtualInputSession::addGlobalMonitor(EventMask mask, GlobalMonitorHandler handler) {
    const int key = ++installed_->lastKey;
    installed_->globalMonitors.emplace(key, Monitor{mask, nullptr, std::move(handler)});
    return std::make_unique<MonitorHandle>(installed_, false, key);
}

bool VirtualInputSession::inject(const EventRecord& event, Conversion conversion) {
    // The order matters: an event dropped by a tap never reaches a monitor, and a dropped event is
    // never recorded as delivered.
    if (deliverToTaps(event, conversion) || deliverToMonitors(event)) return true;
    if (recordsDelivered_) delivered_.push_back(event);
    return false;
}

// The callback is copied before it runs: it may remove its own tap.
bool VirtualInputSession::deliverToTaps(const EventRecord& event, Conversion conversion) {
    const auto type = static_cast<std::uint32_t>(event.type);
    KeySnapshot keys;
    for (const auto& [key, tap] : taps_) keys.add(key);
    // Keys ascend with age, so walking backwards runs the newest tap first. The test comes before
    // the decrement, which lets the unsigned index handle 0 and makes an empty snapshot skip the
    // loop.
    for (std::size_t index = keys.size(); index-- > 0;) {
        // With taps 1, 3 and 4, the callback of 4 may remove 3; the lookup then fails and delivery
        // goes on to 1. A tap installed by a callback is not in the snapshot and first sees the
        // next event.
        const auto found = taps_.find(keys[index]);
        if (found == taps_.end()) continue;
        const Tap& tap = found->second;
        // Checked at each tap's turn, so a newer tap's callback that disables an older one takes
        // effect for this same event.
        if (!tap.enabled || !tap.portValid || (tap.mask & eventMaskOf(event.type)) == 0) continue;
        const TapCallback callback = tap.callback;
        // A failed conversion still calls the tap, with the type and a null event, and its answer
        // still counts. The reference `tap` may dangle after this call.
        if (callback(type, conversion == Conversion::succeeds ? &event : nullptr) == Delivery::drop) return true;
    }
    return false;
}

bool VirtualInputSession::deliverToMonitors(const EventRecord& event) {
    auto& monitors = active_ ? installed_->localMonitors : installed_->globalMonitors;
    KeySnapshot keys;
    for (const auto& [key, monitor] : monitors) {
        // Filtering by mask here is enough, since a monitor's mask does not change after
        // installation. Monitors run oldest first, the reverse of taps.
        if ((monitor.mask & eventMaskOf(event.type)) != 0) keys.add(key);
    }
    for (std::size_t index = 0; index < keys.size(); ++index) {
        const auto found = monitors.find(keys[index]);
        if (found == monitors.end()) continue;
        if (active_) {
            // Copied for the same reason as a tap's callback: the handler may destroy its own
            // handle while running.
            const LocalMonitorHandler handler = found->second.local;
            if (handler(event) == Delivery::drop) return true;
        } else {
            const GlobalMonitorHandler handler = found->second.global;
            // A global handler only observes; it has no answer that could stop the event.
            handler(event);
        }
    }
    return false;
}

void VirtualInputSession::timeOutNewestTap() {
    for (auto tap = taps_.rbegin(); tap != taps_.rend(); ++tap) {
        if (!tap->second.enabled) continue;
        // Switched off before the callback runs, so a callback that responds by enabling its tap
        // again has the last word.
        tap->second.enabled = false;
        const TapCallback callback = tap->second.callback;
        (void)callback(kTapDisabledByTimeout, nullptr);
        // Leaving at once keeps the loop from advancing an iterator whose entry the callback may
        // have erased.
        return;
    }
}

void VirtualInputSession::invalidateNewestTapPort() {
    if (taps_.empty()) return;
    // Takes the newest tap even if it is disabled, unlike timeOutNewestTap(), and does not tell
    // its callback. std::prev needs a non-empty map, hence the check above.
    Tap& tap = std::prev(taps_.end())->second;
    tap.portValid = false;
    tap.enabled = false;
}

std::size_t VirtualInputSession::enabledTapCount() const {
    return static_cast<std::size_t>(
        std::count_if(taps_.begin(), taps_.end(), [](const auto& entry) { return entry.second.enabled; }));
}

namespace {

template <typename Monitors>
std::size_t countCovering(const Monitors& monitors, EventMask covering) {
    return static_cast<std::size_t>(std::count_if(monitors.begin(), monitors.end(), [covering](const auto& entry) {
        // Every bit of `covering` must be in the mask: mask 0b110 counts for 0b010 but not for
        // 0b011. The default 0 matches all monitors.
        return (entry.second.mask & covering) == covering;
    }));
}

}  // namespace

std::size_t VirtualInputSession::localMonitorCount(EventMask covering) const {
    return countCovering(installed_->localMonitors, covering);
}

std::size_t VirtualInputSession::globalMonitorCount(EventMask covering) const {
    return countCovering(installed_->globalMonitors, covering);
}

std::vector<EventMask> VirtualInputSession::tapMasks() const {
    std::vector<EventMask> masks;
    // Lists masks in installation order, including those of disabled taps and dead ports.
    for (const auto& [key, tap] : taps_) masks.push_back(tap.mask);
    return masks;
}

}  // namespace orvane::events
