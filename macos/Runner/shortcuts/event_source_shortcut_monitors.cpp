// Installing, routing and removing the voice shortcut's tap and monitors.
#include "macos/Runner/shortcuts/event_source_shortcut_monitors.h"

namespace orvane::host {

using events::Delivery;
using events::EventRecord;

// Key events take one of two routes, chosen at each event by whether the tap is enabled, while
// both mouse monitors feed the one mouse handler. Installing can be repeated: a slot is filled
// only while it is empty, so a later call with `trusted` true adds the tap and global key monitor
// that an untrusted call left out. Handlers are looked up at delivery, so they may be set before
// or after installing. Whenever the tap is removed or switched on again, the held keys are
// forgotten too.
EventSourceShortcutMonitors::~EventSourceShortcutMonitors() = default;

// Handlers capture `this`: every tap and monitor is owned here and goes with
// this object, so none can call into it afterwards.
void EventSourceShortcutMonitors::installIfNeeded(bool trusted) {
    if (trusted) installVoiceShortcutEventTapIfNeeded();
    if (!localKeyMonitor_) {
        localKeyMonitor_ = source_.addLocalMonitor(
            kKeyMonitorMask, [this](const EventRecord& event) { return judgeInAppKeyEvent(event); });
    }
    if (!globalKeyMonitor_ && trusted) {
        globalKeyMonitor_ = source_.addGlobalMonitor(kKeyMonitorMask, [this](const EventRecord& event) {
            // This callback returns nothing, so the handling result is discarded and a key that
            // fired a shortcut here still reaches the application in front.
            if (keyMonitorsAct() && handlers_.keyEvent) (void)handlers_.keyEvent(event);
        });
    }
    if (!localMouseMonitor_) {
        localMouseMonitor_ = source_.addLocalMonitor(kMouseMonitorMask, [this](const EventRecord& event) {
            if (handlers_.mouseEvent) handlers_.mouseEvent(event);
            return Delivery::passOn;
        });
    }
    if (!globalMouseMonitor_) {
        globalMouseMonitor_ = source_.addGlobalMonitor(kMouseMonitorMask, [this](const EventRecord& event) {
            if (handlers_.mouseEvent) handlers_.mouseEvent(event);
        });
    }
}

void EventSourceShortcutMonitors::installVoiceShortcutEventTapIfNeeded() {
    if (tap_) return;
    tap_ = source_.createTap(kTapMask, [this](std::uint32_t type, const EventRecord* event) {
        return handleVoiceShortcutEvent(type, event);
    });
}

Delivery EventSourceShortcutMonitors::handleVoiceShortcutEvent(std::uint32_t type, const EventRecord* event) {
    // Tested before the pointer, since the notice is no key event to judge. Without switching the
    // tap on again, keys would stay with the monitors, and the global one cannot swallow.
    if (events::isTapDisabledNotice(type)) {
        reenableEventTap();
        return Delivery::passOn;
    }
    if (event == nullptr || !handlers_.tapKeyEvent) return Delivery::passOn;
    return handlers_.tapKeyEvent(*event);
}

// A handled event is dropped, so the shortcut does not type into the host.
Delivery EventSourceShortcutMonitors::judgeInAppKeyEvent(const EventRecord& event) {
    if (!keyMonitorsAct() || !handlers_.keyEvent) return Delivery::passOn;
    return handlers_.keyEvent(event) == ShortcutHandling::handled ? Delivery::drop : Delivery::passOn;
}

void EventSourceShortcutMonitors::reenableEventTap() {
    // Key-ups may have gone by unseen while the tap was off, so old state is dropped before events
    // flow again.
    forgetHeldKeys();
    if (tap_) tap_->setEnabled(true);
}

void EventSourceShortcutMonitors::removeEventTap() {
    tap_.reset();
    forgetHeldKeys();
}

void EventSourceShortcutMonitors::removeGlobalKeyMonitorAndTap() {
    // The local key monitor stays and starts acting once the tap is gone, so in-app shortcuts keep
    // working.
    globalKeyMonitor_.reset();
    removeEventTap();
}

void EventSourceShortcutMonitors::removeAll() {
    removeEventTap();
    localKeyMonitor_.reset();
    globalKeyMonitor_.reset();
    localMouseMonitor_.reset();
    globalMouseMonitor_.reset();
}

void EventSourceShortcutMonitors::forgetHeldKeys() {
    if (handlers_.forgetHeldKeys) handlers_.forgetHeldKeys();
}

}  // namespace orvane::host
