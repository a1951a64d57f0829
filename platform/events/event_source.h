// The system's key and mouse event delivery as the host watches it: active
// event taps that see every event first and may drop it, monitors inside the
// application (which may drop) and outside it (which only observe).
#pragma once

#include "platform/events/event_record.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace orvane::events {

// One bit per event type number, as the system's masks are built.
using EventMask = std::uint64_t;

constexpr EventMask eventMaskOf(EventType type) { return EventMask{1} << static_cast<int>(type); }

// The types a tap callback receives beside real events when the system
// switched the tap off.
inline constexpr std::uint32_t kTapDisabledByTimeout = 0xFFFFFFFE;
inline constexpr std::uint32_t kTapDisabledByUserInput = 0xFFFFFFFF;

// What becomes of an event a tap or an in-application monitor judged.
enum class Delivery {
    passOn,  // on to the next tap, the monitors and the application
    drop,    // nobody after sees it
};

constexpr bool isTapDisabledNotice(std::uint32_t type) {
    return type == kTapDisabledByTimeout || type == kTapDisabledByUserInput;
}

// An installed tap. Destroying it disables and invalidates its port and
// takes its source off the run loop.
class EventTap {
public:
    virtual ~EventTap() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
    // False once the system invalidated the port behind the tap.
    virtual bool isPortValid() const = 0;
};

// An installed monitor; destroying it removes it.
class EventMonitor {
public:
    virtual ~EventMonitor() = default;
};

// Threads: main thread only; every callback runs on the main thread.
class EventSource {
public:
    // `event` is null when the system's event did not turn into an
    // application event (and for the disabled notices).
    using TapCallback = std::function<Delivery(std::uint32_t type, const EventRecord* event)>;
    using LocalMonitorHandler = std::function<Delivery(const EventRecord& event)>;
    using GlobalMonitorHandler = std::function<void(const EventRecord& event)>;

    virtual ~EventSource() = default;

    // An active tap at the head of the session for the types in `mask`,
    // enabled. None when the process is not trusted or the system refuses.
    virtual std::unique_ptr<EventTap> createTap(EventMask mask, TapCallback callback) = 0;
    // None when the system gives no monitor.
    virtual std::unique_ptr<EventMonitor> addLocalMonitor(EventMask mask, LocalMonitorHandler handler) = 0;
    virtual std::unique_ptr<EventMonitor> addGlobalMonitor(EventMask mask, GlobalMonitorHandler handler) = 0;

    // Whether this application is the active one.
    virtual bool isApplicationActive() const = 0;
    // Closes this application's key window, as its close button would.
    virtual void closeKeyWindow() = 0;
};

}  // namespace orvane::events
