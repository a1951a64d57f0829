// A bridge whose shortcut watching and capture are the real ones, fed by the
// virtual input session, with helpers that type as a user would.
#pragma once

#include "macos/Runner/shortcuts/event_source_shortcut_capture.h"
#include "macos/Runner/shortcuts/event_source_shortcut_monitors.h"
#include "tests/macos/Runner/host_fixture.h"

#include <gmock/gmock.h>

namespace orvane::host::testing {

// Modifier flags as events carry them.
inline constexpr std::uint64_t kCapsLock = 0x10000;
inline constexpr std::uint64_t kShift = 0x20000;
inline constexpr std::uint64_t kControl = 0x40000;
inline constexpr std::uint64_t kOption = 0x80000;
inline constexpr std::uint64_t kCommand = 0x100000;
inline constexpr std::uint64_t kFunction = 0x800000;

// Base of the keyboard helpers: keyUp and modifierChange call it and then overwrite the type. The
// raw flags go through ModifierFlags::fromRaw, so tests can combine the constants above with a
// plain bitwise or.
inline events::EventRecord keyDown(std::uint16_t code, std::uint64_t flags = 0, std::u16string characters = u"",
                                   bool repeat = false) {
    events::EventRecord event;
    event.type = events::EventType::keyDown;
    event.keyCode = code;
    event.modifierFlags = events::ModifierFlags::fromRaw(flags);
    event.charactersIgnoringModifiers = std::move(characters);
    event.isRepeat = repeat;
    return event;
}

// Built from keyDown without characters or a repeat mark, so a release differs from a bare press
// in its type alone.
inline events::EventRecord keyUp(std::uint16_t code, std::uint64_t flags = 0) {
    events::EventRecord event = keyDown(code, flags);
    event.type = events::EventType::keyUp;
    return event;
}

// The flags are the state after the change. Pressing Option is (61, kOption) and letting it go is
// (61, 0), with the same key code both times.
inline events::EventRecord modifierChange(std::uint16_t code, std::uint64_t flags) {
    events::EventRecord event = keyDown(code, flags);
    event.type = events::EventType::flagsChanged;
    return event;
}

inline events::EventRecord mouseDown(std::int64_t button, std::uint64_t flags = 0) {
    events::EventRecord event;
    event.type = events::EventType::otherMouseDown;
    event.buttonNumber = button;
    event.modifierFlags = events::ModifierFlags::fromRaw(flags);
    return event;
}

inline events::EventRecord mouseUp(std::int64_t button, std::uint64_t flags = 0) {
    events::EventRecord event = mouseDown(button, flags);
    event.type = events::EventType::otherMouseUp;
    return event;
}

// The modifiers here use another encoding than the event flags above. 6144 is 0x1000 + 0x800 and
// matches an event carrying kControl | kOption, so the two sets of numbers must not be mixed.
inline channels::ValueMap keyboardShortcut(std::string id, std::int64_t keyCode, std::int64_t modifiers) {
    return {{"id", std::move(id)}, {"label", "x"}, {"triggerType", "keyboard"}, {"keyCode", keyCode},
            {"modifiers", modifiers}};
}

inline channels::ValueMap mouseShortcut(std::string id, std::int64_t button, std::int64_t modifiers) {
    return {{"id", std::move(id)}, {"label", "m"}, {"triggerType", "mouse"}, {"mouseButton", button},
            {"modifiers", modifiers}};
}

// Installs the real monitors and capture over the virtual input, with an editor in front so that a
// press starts in another application. The bridge is not started here: a derived fixture may still
// replace component factories in its constructor and then calls startBridge from SetUp.
class VoiceFixture : public HostFixture {
protected:
    static constexpr std::int32_t kEditorProcess = 4242;

    VoiceFixture() {
        // Factories rather than finished objects, so a test can reset the bridge and start another
        // one over the same input session.
        components.makeMonitors = [this] { return std::make_unique<EventSourceShortcutMonitors>(input); };
        components.makeCapture = [this] { return std::make_unique<EventSourceShortcutCapture>(input); };
        applications.addApplication({kEditorProcess, "com.example.editor", false});
        applications.setFrontmost(kEditorProcess);
    }

    void registerShortcuts(channels::ValueList list) {
        (void)answerOf<sc::RegisterVoiceShortcuts>(channels::ValueMap{{"shortcuts", std::move(list)}});
    }

    // The shortcut ids the library was told of since the last call; the
    // deferred sends go out first.
    std::vector<std::string> takePresses() {
        // The order matters: a press is sent from a scheduler turn, so the due work has to run
        // before the channel queue is emptied. The other way round, the press would still be
        // queued when the loop below reads the calls.
        scheduler.runDue();
        deliverQueuedEvents();
        std::vector<std::string> ids;
        for (std::size_t index = seenEvents_; index < shortcutEvents.calls().size(); ++index) {
            const channels::MethodCall& call = shortcutEvents.calls()[index];
            if (call.method != "shortcutPressed") continue;
            ids.push_back(*call.arguments.asMapOrEmpty().get("shortcutId").asString());
        }
        // Moves past calls of other methods too. They are skipped for good here, but sentEvents
        // still finds them.
        seenEvents_ = shortcutEvents.calls().size();
        return ids;
    }

    // Every event the host sent of this method, in order.
    std::vector<channels::ValueMap> sentEvents(std::string_view method) {
        // Leaves the scheduler alone, unlike takePresses, so a deferred press stays invisible
        // until the test runs it. It returns the whole history and does not move seenEvents_.
        deliverQueuedEvents();
        std::vector<channels::ValueMap> sent;
        for (const channels::MethodCall& call : shortcutEvents.calls()) {
            if (call.method == method) sent.push_back(call.arguments.asMapOrEmpty());
        }
        return sent;
    }

    // Index of the first call in shortcutEvents that takePresses has not looked at yet.
    std::size_t seenEvents_ = 0;
};

}  // namespace orvane::host::testing
