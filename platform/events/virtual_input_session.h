// A session of key and mouse input that a test drives: events go in through
// inject() and pass the installed taps, then the monitors, then the
// application, as the system would deliver them.
#pragma once

#include "platform/events/event_source.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace orvane::events {

// Main thread only. Taps and monitors may be installed and removed from
// inside any callback, also the one running.
class VirtualInputSession final : public EventSource {
public:
    // `trusted` answers whether this process may tap the session now.
    explicit VirtualInputSession(std::function<bool()> trusted);
    ~VirtualInputSession() override;
    VirtualInputSession(const VirtualInputSession&) = delete;
    VirtualInputSession& operator=(const VirtualInputSession&) = delete;

    std::unique_ptr<EventTap> createTap(EventMask mask, TapCallback callback) override;
    std::unique_ptr<EventMonitor> addLocalMonitor(EventMask mask, LocalMonitorHandler handler) override;
    std::unique_ptr<EventMonitor> addGlobalMonitor(EventMask mask, GlobalMonitorHandler handler) override;
    bool isApplicationActive() const override { return active_; }
    void closeKeyWindow() override { ++closedKeyWindows_; }

    // --- driving ---
    enum class Conversion { succeeds, fails };
    // Delivers `event` through the enabled taps with a valid port (newest
    // first), then the local monitors while this application is active or
    // else the global ones, then the application. Answers whether some tap or
    // local monitor dropped it.
    bool inject(const EventRecord& event, Conversion conversion = Conversion::succeeds);

    // --- scripting ---
    void setApplicationActive(bool active) { active_ = active; }
    void setTapCreationFails(bool fails) { tapCreationFails_ = fails; }
    void setLocalMonitorsRefused(bool refused) { localMonitorsRefused_ = refused; }
    // Off: delivered events are not kept (for a session that runs for long).
    void setRecordsDelivered(bool records) { recordsDelivered_ = records; }
    // The system switches the newest enabled tap off and tells its callback.
    void timeOutNewestTap();
    // The port behind the newest tap dies: it sees nothing from now on.
    void invalidateNewestTapPort();

    // --- what is installed ---
    std::size_t tapCount() const { return taps_.size(); }
    std::size_t enabledTapCount() const;
    std::size_t localMonitorCount(EventMask covering = 0) const;
    std::size_t globalMonitorCount(EventMask covering = 0) const;
    std::vector<EventMask> tapMasks() const;
    // The events that reached the application, in order.
    const std::vector<EventRecord>& delivered() const { return delivered_; }
    int closedKeyWindowCount() const { return closedKeyWindows_; }

private:
    struct Tap {
        EventMask mask;
        TapCallback callback;
        bool enabled = true;
        bool portValid = true;
    };
    struct Monitor {
        EventMask mask;
        LocalMonitorHandler local;
        GlobalMonitorHandler global;
    };
    struct Installed {
        std::map<int, Tap> taps;
        std::map<int, Monitor> localMonitors;
        std::map<int, Monitor> globalMonitors;
        int lastKey = 0;
    };
    class TapHandle;
    class MonitorHandle;

    bool deliverToTaps(const EventRecord& event, Conversion conversion);
    bool deliverToMonitors(const EventRecord& event);

    std::function<bool()> trusted_;
    std::shared_ptr<Installed> installed_;
    std::map<int, Tap>& taps_;
    bool active_ = false;
    bool tapCreationFails_ = false;
    bool localMonitorsRefused_ = false;
    bool recordsDelivered_ = true;
    int closedKeyWindows_ = 0;
    std::vector<EventRecord> delivered_;
};

}  // namespace orvane::events
