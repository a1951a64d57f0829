// Judging key and mouse events against the registered voice shortcuts: the
// tap's key filter, the Escape that cancels a recording, the modifier keys
// held, and the short block after a new shortcut was recorded.
#pragma once

#include "base/clock.h"
#include "macos/Runner/shortcut_preset.h"
#include "macos/Runner/shortcuts/key_code_set.h"
#include "macos/Runner/shortcuts/macos_voice_key_filter.h"
#include "platform/events/event_record.h"

#include <functional>
#include <vector>

namespace orvane::host {

// Main thread only. The key paths neither block nor allocate; activation
// hands the shortcut on and the owner defers the channel call.
class VoiceShortcutMatcher {
public:
    struct Hooks {
        std::function<bool()> capturePending;
        // Clears the overlay's Escape permission and tells it to cancel;
        // answers false when it did not accept Escape.
        std::function<bool()> cancelRecordingByEscape;
        std::function<void(const ShortcutPreset&)> activate;
        std::function<bool()> isApplicationActive;
        std::function<void()> closeKeyWindow;
    };

    VoiceShortcutMatcher(const std::vector<ShortcutPreset>& shortcuts, const base::Clock& clock, Hooks hooks)
        : shortcuts_(shortcuts), clock_(clock), hooks_(std::move(hooks)) {}

    // The tap's judgement of an event it could turn into an application event.
    events::Delivery handleVoiceShortcutEvent(const events::EventRecord& event);
    ShortcutHandling handleShortcutKeyEvent(const events::EventRecord& event);
    void handleShortcutMouseEvent(const events::EventRecord& event);

    // After the tap was switched off or removed: nothing is swallowed or held any more.
    void forgetHeldKeys();

    void blockActivationUntil(base::SteadyTime until) { activationBlockedUntil_ = until; }
    KeyCodeSet& pressedModifierKeyCodes() { return pressedModifierKeyCodes_; }
    const MacosVoiceKeyFilter& keyFilter() const { return keyFilter_; }

private:
    bool handleModifierChange(const events::EventRecord& event);
    std::uint32_t foldedModifiers(const events::EventRecord& event) const;
    bool activationBlocked() const { return clock_.steadyNow() < activationBlockedUntil_; }

    const std::vector<ShortcutPreset>& shortcuts_;
    const base::Clock& clock_;
    Hooks hooks_;
    MacosVoiceKeyFilter keyFilter_;
    KeyCodeSet pressedModifierKeyCodes_;
    base::SteadyTime activationBlockedUntil_{};
};

// Whether a modifier-change event releases `keyCode`, given the keys held:
// the function key toggles, the others follow their flag in the event.
bool isModifierRelease(std::uint16_t keyCode, std::uint64_t modifierFlags, std::uint64_t keyFlag,
                       const KeyCodeSet& held);

// The event's flags with the function flag kept only while the function key
// is physically held: arrow and function keys carry it by themselves.
std::uint64_t flagsWithPhysicalFunction(std::uint64_t modifierFlags, const KeyCodeSet& held);

}  // namespace orvane::host
