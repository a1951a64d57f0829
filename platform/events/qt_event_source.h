// The event source on Linux: the host's own windows. An application-wide
// event filter stands for the tap and the local monitors.
#pragma once

#include "platform/events/event_source.h"
#include "platform/events/virtual_input_session.h"

#include <QObject>

#include <functional>

namespace orvane::events {

// Every key and extra-button event of the host's windows passes the taps,
// then the local monitors, once, before any widget sees it, and may be
// dropped there. Global monitors are accepted but hear nothing: no portable
// way exists to watch other applications' input (Wayland forbids it). Needs
// a QGuiApplication; main thread only.
class QtEventSource final : public QObject, public EventSource {
public:
    // `trusted` answers whether taps may be made (the accessibility stand-in).
    explicit QtEventSource(std::function<bool()> trusted);
    ~QtEventSource() override;

    std::unique_ptr<EventTap> createTap(EventMask mask, TapCallback callback) override {
        return session_.createTap(mask, std::move(callback));
    }
    std::unique_ptr<EventMonitor> addLocalMonitor(EventMask mask, LocalMonitorHandler handler) override {
        return session_.addLocalMonitor(mask, std::move(handler));
    }
    std::unique_ptr<EventMonitor> addGlobalMonitor(EventMask mask, GlobalMonitorHandler handler) override {
        return session_.addGlobalMonitor(mask, std::move(handler));
    }
    bool isApplicationActive() const override;
    void closeKeyWindow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VirtualInputSession session_;
};

}  // namespace orvane::events
