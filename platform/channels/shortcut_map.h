// One voice shortcut as it crosses the shortcut channel: the library's
// registration list, and the host's capture preview, capture answer and
// status entries. The one place its keys and their kinds are written.
#pragma once

#include "platform/channels/channel_contract.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::channels {

// Keys:
//   "id"           text; absent in a capture preview
//   "preset"       text, the preset's id; sent only for the unchanged preset
//   "label"        text
//   "triggerType"  "keyboard" or "mouse"; anything else reads as "keyboard"
//   "keyCode"      integer virtual key code
//   "mouseButton"  integer button number
//   "modifiers"    integer modifier mask
//
// Numbers stay absent here when the map has none: what an absent number means
// is each side's own rule (the library keeps -1 for "none"; the host refuses
// a keyboard shortcut without a key code and stores 0 for a mouse one). A
// number of another kind is a problem under its key; a real is still read by
// its integer value (truncated toward zero), because the host takes it so,
// while the library refuses any problem under a number key.
struct ShortcutMap {
    static constexpr std::string_view kKeyboardTrigger = "keyboard";
    static constexpr std::string_view kMouseTrigger = "mouse";

    // The two layouts the shortcut map travels in. Readers do not depend on
    // the order; the layouts keep each message as it has always been sent.
    enum class Layout {
        // Library to host: id, preset, triggerType, keyCode, mouseButton,
        // modifiers, label; integers in the narrowest kind that holds them.
        registration,
        // Host to library: id, label, triggerType, keyCode, mouseButton,
        // modifiers; integers as 64-bit.
        host,
    };

    // A text of another kind is none, with a problem.
    std::optional<std::string> id;
    std::optional<std::string> preset;
    std::optional<std::string> label;
    std::string triggerType = std::string(kKeyboardTrigger);
    std::optional<std::int64_t> keyCode;
    std::optional<std::int64_t> mouseButton;
    std::optional<std::int64_t> modifiers;

    bool isMouse() const { return triggerType == kMouseTrigger; }
    // A problem under keyCode, mouseButton or modifiers.
    static bool hasNumberProblem(const Decoded<ShortcutMap>& read);

    ValueMap encodeMap(Layout layout) const;
    // The host's layout unless told: the registration list writes its own.
    Value encode(Layout layout = Layout::host) const { return Value(encodeMap(layout)); }
    static Decoded<ShortcutMap> decode(const Value& value);

    friend bool operator==(const ShortcutMap&, const ShortcutMap&) = default;
};

}  // namespace orvane::channels
