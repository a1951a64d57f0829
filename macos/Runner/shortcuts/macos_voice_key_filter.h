// Which key events the voice tap swallows: a key whose key-down fired a
// shortcut keeps being swallowed through its repeats and its key-up, so the
// focused application never sees half a shortcut.
#pragma once


#include "macos/Runner/shortcuts/key_code_set.h"
#include "platform/events/event_record.h"
#include "platform/events/event_source.h"

namespace orvane::host {

// Whether a key event fired a shortcut (or cancelled a recording).
enum class ShortcutHandling { handled, notHandled };

// Main thread only; never allocates.
class MacosVoiceKeyFilter {
public:
    // Whether `event` goes on. `handleShortcut(event)` says whether the event
    // fired a shortcut; it is not asked for key-ups nor for repeats of a
    // swallowed key.
    template <typename Handler>
    events::Delivery consumes(const events::EventRecord& event, Handler&& handleShortcut) {
        using events::Delivery;
        switch (event.type) {
        case events::EventType::keyUp:
            return consumedKeyCodes_.erase(event.keyCode) ? Delivery::drop : Delivery::passOn;
        case events::EventType::keyDown:
            if (event.isRepeat && consumedKeyCodes_.contains(event.keyCode)) return Delivery::drop;
            if (handleShortcut(event) != ShortcutHandling::handled) return Delivery::passOn;
            consumedKeyCodes_.insert(event.keyCode);
            return Delivery::drop;
        default:
            (void)handleShortcut(event);
            return Delivery::passOn;
        }
    }

    void clear() { consumedKeyCodes_.clear(); }
    const KeyCodeSet& consumedKeyCodes() const { return consumedKeyCodes_; }

private:
    KeyCodeSet consumedKeyCodes_;
};

}  // namespace orvane::host
