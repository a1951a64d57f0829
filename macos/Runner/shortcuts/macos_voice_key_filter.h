// Which key events the voice tap swallows: a key whose key-down fired a
// shortcut keeps being swallowed through its repeats and its key-up, so the
// focused application never sees half a shortcut.
#pragma once

#include "macos/Runner/shortcuts/key_code_set.h"
#include "platform/events/event_record.h"

namespace orvane::host {

// Main thread only; never allocates.
class MacosVoiceKeyFilter {
public:
    // Answers whether to swallow `event`. `handleShortcut(event)` answers
    // whether the event fired a shortcut; it is not asked for key-ups nor for
    // repeats of a swallowed key.
    template <typename Handler>
    bool consumes(const events::EventRecord& event, Handler&& handleShortcut) {
        switch (event.type) {
        case events::EventType::keyUp:
            return consumedKeyCodes_.erase(event.keyCode);
        case events::EventType::keyDown:
            if (event.isRepeat && consumedKeyCodes_.contains(event.keyCode)) return true;
            if (!handleShortcut(event)) return false;
            consumedKeyCodes_.insert(event.keyCode);
            return true;
        default:
            (void)handleShortcut(event);
            return false;
        }
    }

    void clear() { consumedKeyCodes_.clear(); }
    const KeyCodeSet& consumedKeyCodes() const { return consumedKeyCodes_; }

private:
    KeyCodeSet consumedKeyCodes_;
};

}  // namespace orvane::host
