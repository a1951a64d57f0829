// Keystrokes made up by the program and posted to another process, as a
// paste shortcut is sent to the application that should receive text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace orvane::events {

enum class KeyDirection { down, up };

// One made-up key event: which key, pressed or released, with which flags.
struct SyntheticKeyEvent {
    std::uint16_t keyCode = 0;
    KeyDirection direction = KeyDirection::down;
    std::uint64_t flags = 0;

    friend bool operator==(const SyntheticKeyEvent&, const SyntheticKeyEvent&) = default;
};

// The state an event is made from. Any step can fail, and the caller then
// posts nothing.
class SyntheticKeySource {
public:
    virtual ~SyntheticKeySource() = default;
    virtual std::optional<SyntheticKeyEvent> createKeyboardEvent(std::uint16_t keyCode, KeyDirection direction) = 0;
    virtual void postToProcess(std::int32_t processIdentifier, const SyntheticKeyEvent& event) = 0;
};

// Threads: main thread only.
class SyntheticKeyboard {
public:
    virtual ~SyntheticKeyboard() = default;
    // A source with the combined session state; none when it cannot be made.
    virtual std::unique_ptr<SyntheticKeySource> createSource() = 0;
};

// Linux gives no portable way to post keys into another application: no
// source can be made, so nothing is ever posted.
class UnavailableSyntheticKeyboard final : public SyntheticKeyboard {
public:
    std::unique_ptr<SyntheticKeySource> createSource() override { return nullptr; }
};

}  // namespace orvane::events
