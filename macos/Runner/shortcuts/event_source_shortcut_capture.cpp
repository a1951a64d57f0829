// The capture's tap and monitor, and what each event records.
#include "macos/Runner/shortcuts/event_source_shortcut_capture.h"

#include "macos/Runner/shortcuts/shortcut_labels.h"
#include "macos/Runner/shortcuts/shortcut_modifiers.h"
#include "macos/Runner/shortcuts/voice_shortcut_matcher.h"

namespace orvane::host {

using events::Delivery;
using events::EventRecord;
using events::EventType;

// Records the shortcut a user presses, listening through an event tap and an in-app monitor at
// once. Both callbacks lead to one handler, which picks a recorder by event type; each recorder
// builds a preset and hands it to record(). The set of held modifier keys is shared: modifier
// events update it, and all three recorders combine it with the event's own flags. Ending the
// capture clears that set and the draft, so the draft has to be read before end().
EventSourceShortcutCapture::~EventSourceShortcutCapture() = default;

bool EventSourceShortcutCapture::begin() {
    // Starting again while a capture runs drops the old tap, monitor and draft first.
    end();
    tap_ = source_.createTap(kCaptureMask, [this](std::uint32_t type, const EventRecord* event) {
        return handleShortcutCaptureEventTap(type, event);
    });
    // Without a tap no monitor is added, and isCapturing() stays false.
    if (!tap_) return false;
    monitor_ = source_.addLocalMonitor(kCaptureMask, [this](const EventRecord& event) {
        handleShortcutCaptureEvent(event);
        return Delivery::drop;
    });
    return true;
}

void EventSourceShortcutCapture::end() {
    monitor_.reset();
    tap_.reset();
    // A modifier still held when the capture ends would otherwise count as held at the start of
    // the next one.
    pressedModifierKeyCodes_.clear();
    draft_.reset();
}

Delivery EventSourceShortcutCapture::handleShortcutCaptureEventTap(std::uint32_t type, const EventRecord* event) {
    // The system can switch a tap off, for example when a callback is slow. Enabling it again
    // keeps the capture alive; this is a notice and not a key press, so it is neither recorded nor
    // dropped.
    if (events::isTapDisabledNotice(type)) {
        if (tap_) tap_->setEnabled(true);
        return Delivery::passOn;
    }
    if (!isCapturing()) return Delivery::passOn;
    if (event != nullptr) handleShortcutCaptureEvent(*event);
    // Events that record nothing, such as key-up, are dropped too, so other receivers do not see
    // the release of a key whose press was swallowed.
    return Delivery::drop;
}

void EventSourceShortcutCapture::handleShortcutCaptureEvent(const EventRecord& event) {
    if (!isCapturing()) return;
    switch (event.type) {
    case EventType::keyDown:
        return recordKeyDown(event);
    case EventType::flagsChanged:
        return recordModifierChange(event);
    case EventType::otherMouseDown:
        return recordMouseDown(event);
    default:
        return;
    }
}

void EventSourceShortcutCapture::recordKeyDown(const EventRecord& event) {
    // Holding a key down would otherwise record the same shortcut again and again.
    if (event.isRepeat) return;
    // Escape goes to its handler whatever modifiers are held, so it cannot be recorded as a
    // shortcut; the draft stays as it was.
    if (event.keyCode == kEscapeKeyCode) {
        if (handlers_.escape) handlers_.escape();
        return;
    }
    const std::uint64_t flags = flagsWithPhysicalFunction(event.modifierFlags.raw(), pressedModifierKeyCodes_);
    record({.id = "custom",
            .label = joinedShortcutLabel(modifierLabel(flags), keyLabel(event.keyCode, event.charactersIgnoringModifiers)),
            .triggerType = std::string(kKeyboardTrigger),
            .keyCode = event.keyCode,
            .mouseButton = -1,
            .modifiers = carbonModifiers(flags)});
}

// Releasing keys changes nothing recorded: the capture keeps the last combination pressed.
void EventSourceShortcutCapture::recordModifierChange(const EventRecord& event) {
    const auto flag = modifierFlag(event.keyCode);
    if (!flag) return;
    // The test reads the set as it was before this event, so the set is changed only afterwards.
    if (isModifierRelease(event.keyCode, event.modifierFlags.raw(), *flag, pressedModifierKeyCodes_)) {
        pressedModifierKeyCodes_.erase(event.keyCode);
        return;
    }
    // Inserted before the flags are worked out, so the key just pressed counts among the held
    // ones.
    pressedModifierKeyCodes_.insert(event.keyCode);
    const std::uint64_t flags = flagsWithPhysicalFunction(event.modifierFlags.raw(), pressedModifierKeyCodes_);
    record({.id = "custom",
            .label = modifierKeyShortcutLabel(event.keyCode, flags),
            .triggerType = std::string(kKeyboardTrigger),
            .keyCode = event.keyCode,
            .mouseButton = -1,
            .modifiers = carbonModifiers(flags)});
}

void EventSourceShortcutCapture::recordMouseDown(const EventRecord& event) {
    // The same lower bound as in shortcutFromMap(), so a recorded mouse button is one that can be
    // read back.
    if (event.buttonNumber < 2) return;
    const std::uint64_t flags = flagsWithPhysicalFunction(event.modifierFlags.raw(), pressedModifierKeyCodes_);
    record({.id = "custom",
            .label = shortcutLabel(event.buttonNumber, flags),
            .triggerType = std::string(kMouseTrigger),
            .keyCode = 0,
            .mouseButton = event.buttonNumber,
            .modifiers = carbonModifiers(flags)});
}

void EventSourceShortcutCapture::record(ShortcutPreset shortcut) {
    // Stored before the handler runs, so a handler that asks for draft() gets this shortcut. The
    // handler receives the local copy, which stays valid even if it calls end() and clears the
    // draft.
    draft_ = shortcut;
    if (handlers_.recorded) handlers_.recorded(shortcut);
}

}  // namespace orvane::host
