// The voice shortcut's watching over the system's event delivery: one active
// tap for key events and four monitors, each only while it is installed.
#pragma once

#include "macos/Runner/host_components.h"
#include "platform/events/event_source.h"

#include <memory>

namespace orvane::host {

// While the tap is enabled it alone judges key events, once; the key
// monitors act only while it is missing or disabled. Mouse shortcuts reach
// only the mouse monitors, which never swallow. Main thread only.
class EventSourceShortcutMonitors final : public ShortcutMonitors {
public:
    // Key-down and modifier changes.
    static constexpr events::EventMask kKeyMonitorMask =
        events::eventMaskOf(events::EventType::keyDown) | events::eventMaskOf(events::EventType::flagsChanged);
    static constexpr events::EventMask kTapMask = kKeyMonitorMask | events::eventMaskOf(events::EventType::keyUp);
    static constexpr events::EventMask kMouseMonitorMask = events::eventMaskOf(events::EventType::otherMouseDown);

    explicit EventSourceShortcutMonitors(events::EventSource& source) : source_(source) {}
    ~EventSourceShortcutMonitors() override;

    void setHandlers(Handlers handlers) override { handlers_ = std::move(handlers); }
    void installIfNeeded(bool trusted) override;
    void removeAll() override;
    void removeGlobalKeyMonitorAndTap() override;
    bool hasEventTap() const override { return tap_ != nullptr; }
    bool isEventTapValid() const override { return tap_ != nullptr && tap_->isPortValid(); }
    bool isEventTapEnabled() const override { return tap_ != nullptr && tap_->isEnabled(); }
    void reenableEventTap() override;
    void removeEventTap() override;
    bool hasGlobalKeyMonitor() const override { return globalKeyMonitor_ != nullptr; }
    bool isApplicationActive() const override { return source_.isApplicationActive(); }
    void closeKeyWindow() override { source_.closeKeyWindow(); }

    // The tap callback.
    events::Delivery handleVoiceShortcutEvent(std::uint32_t type, const events::EventRecord* event);

private:
    void installVoiceShortcutEventTapIfNeeded();
    bool keyMonitorsAct() const { return !isEventTapEnabled(); }
    events::Delivery judgeInAppKeyEvent(const events::EventRecord& event);
    void forgetHeldKeys();

    events::EventSource& source_;
    Handlers handlers_;
    std::unique_ptr<events::EventTap> tap_;
    std::unique_ptr<events::EventMonitor> localKeyMonitor_;
    std::unique_ptr<events::EventMonitor> globalKeyMonitor_;
    std::unique_ptr<events::EventMonitor> localMouseMonitor_;
    std::unique_ptr<events::EventMonitor> globalMouseMonitor_;
};

}  // namespace orvane::host
