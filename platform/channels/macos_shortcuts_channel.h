// The shortcut channel: voice shortcuts and their capture, permissions,
// microphones, the status capsule, insertion into the focused application
// and on-device translation. The library calls the host; the host sends the
// shortcut presses, the capsule's and the status menu's actions and the
// capture's previews back as events.
#pragma once

#include "platform/channels/channel_contract.h"
#include "platform/channels/channel_names.h"
#include "platform/channels/shortcut_map.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::channels::macos_shortcuts {

template <class Arguments, class Result>
struct Method : ChannelMethod<Arguments, Result> {
    static constexpr std::string_view kChannel = kMacosShortcutsChannel;
};

template <class Arguments>
struct Event : ChannelEvent<Arguments> {
    static constexpr std::string_view kChannel = kMacosShortcutsChannel;
};

// "registerVoiceShortcuts": the whole list, the primary first. Entries that
// are no map are left out.
struct ShortcutList {
    std::vector<ShortcutMap> shortcuts;

    Value encode() const;
    static Decoded<ShortcutList> decode(const Value& value);
    friend bool operator==(const ShortcutList&, const ShortcutList&) = default;
};

// One entry of the status: the shortcut as the host holds it.
struct RegisteredShortcut {
    ShortcutMap shortcut;
    bool registered = true;
    std::optional<std::int32_t> errorCode;  // only in a registration's answer

    Value encode() const;
    static Decoded<RegisteredShortcut> decode(const Value& value);
    friend bool operator==(const RegisteredShortcut&, const RegisteredShortcut&) = default;
};

// The answer of a registration and of "shortcutStatus".
struct ShortcutStatus {
    bool registered = false;  // exactly true
    // May be left out; a count of another kind is a problem under its key,
    // which the library takes for a failed registration.
    std::optional<std::int64_t> registeredCount;
    std::int64_t total = 0;
    std::vector<RegisteredShortcut> shortcuts;
    bool nonExclusive = false;
    bool globalMonitorReady = false;
    bool requiresAccessibility = false;

    Value encode() const;
    static Decoded<ShortcutStatus> decode(const Value& value);
    friend bool operator==(const ShortcutStatus&, const ShortcutStatus&) = default;
};

// "updateVoiceStatusOverlay": what the capsule and the status item show. The
// library sends every key; the texts it has none of go as null. The host's
// readers each take their own defaults for what is missing (a state, title or
// subtitle of another kind is none).
struct OverlayArguments {
    bool visible = false;
    std::optional<std::string> state;
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    std::optional<std::string> text;
    bool copyEnabled = false;
    std::int64_t seconds = 0;  // any number, by its integer value
    double level = 0;
    std::optional<std::string> actionLabel;
    std::optional<std::string> action;
    std::optional<std::string> microphoneLabel;
    std::string microphone;
    std::optional<std::string> notice;

    Value encode() const;
    static Decoded<OverlayArguments> decode(const Value& value);
    friend bool operator==(const OverlayArguments&, const OverlayArguments&) = default;
};

// "insertTextToFocusedApp".
struct InsertTextArguments {
    std::string text;

    Value encode() const;
    static Decoded<InsertTextArguments> decode(const Value& value);
    friend bool operator==(const InsertTextArguments&, const InsertTextArguments&) = default;
};

struct InsertTextResult {
    bool inserted = false;
    bool requiresAccessibility = false;      // sent only when true
    std::optional<std::string> message;      // why not; text form
    std::optional<bool> focusedEditableTarget;  // after an insertion

    ValueMap encodeMap() const;
    Value encode() const { return Value(encodeMap()); }
    static Decoded<InsertTextResult> decode(const Value& value);
    friend bool operator==(const InsertTextResult&, const InsertTextResult&) = default;
};

// "translateTextLocally"; the host trims both, and takes "auto" for a missing target.
struct TranslateArguments {
    std::string text;
    std::optional<std::string> target;

    Value encode() const;
    static Decoded<TranslateArguments> decode(const Value& value);
    friend bool operator==(const TranslateArguments&, const TranslateArguments&) = default;
};

// The answer of "captureVoiceShortcut", once the user committed or cancelled:
// refused ("accepted" false, with the host's reason), or the shortcut.
// Only the boolean false refuses.
struct CaptureAnswer {
    std::optional<bool> accepted;
    std::optional<std::string> message;  // text form
    // The captured shortcut (with "id" "custom"); absent in a refusal. Its
    // problems are the answer's under the same keys.
    std::optional<ShortcutMap> shortcut;

    bool refused() const { return accepted == false; }

    Value encode() const;
    static Decoded<CaptureAnswer> decode(const Value& value);
    friend bool operator==(const CaptureAnswer&, const CaptureAnswer&) = default;
};

// "shortcutPressed": the host's voice shortcut fired.
struct ShortcutPress {
    static constexpr std::string_view kVoiceCleanup = "voice_cleanup";

    std::string action = std::string(kVoiceCleanup);
    std::string shortcutId;
    std::string label;
    // The application in front was another one than this: the text goes there.
    bool targetIsExternal = false;

    Value encode() const;
    static Decoded<ShortcutPress> decode(const Value& value);
    friend bool operator==(const ShortcutPress&, const ShortcutPress&) = default;
};

// "voiceOverlayAction" and "statusItemAction": the action a capsule button or
// a status-menu item stands for. Another kind reads in its printed form.
struct ActionArguments {
    std::string action;

    Value encode() const;
    static Decoded<ActionArguments> decode(const Value& value);
    friend bool operator==(const ActionArguments&, const ActionArguments&) = default;
};

struct RegisterVoiceShortcuts : Method<ShortcutList, ShortcutStatus> {
    static constexpr std::string_view kName = "registerVoiceShortcuts";
};
// One shortcut; a map with only "preset" registers that preset.
struct RegisterVoiceShortcut : Method<ShortcutMap, ShortcutStatus> {
    static constexpr std::string_view kName = "registerVoiceShortcut";
};
struct GetShortcutStatus : Method<NoArguments, ShortcutStatus> {
    static constexpr std::string_view kName = "shortcutStatus";
};
struct UnregisterVoiceShortcut : Method<NoArguments, bool> {
    static constexpr std::string_view kName = "unregisterVoiceShortcut";
};
struct CheckAccessibilityPermission : Method<NoArguments, bool> {
    static constexpr std::string_view kName = "checkAccessibilityPermission";
};
struct CheckMicrophonePermission : Method<NoArguments, bool> {
    static constexpr std::string_view kName = "checkMicrophonePermission";
};
struct RequestMicrophonePermission : Method<NoArguments, bool> {
    static constexpr std::string_view kName = "requestMicrophonePermission";
};
struct ListAudioInputDeviceUIDs : Method<NoArguments, std::vector<std::string>> {
    static constexpr std::string_view kName = "listAudioInputDeviceUIDs";
};
struct DefaultAudioInputDeviceUID : Method<NoArguments, std::string> {
    static constexpr std::string_view kName = "defaultAudioInputDeviceUID";
};
struct OpenAccessibilitySettings : Method<NoArguments, bool> {
    static constexpr std::string_view kName = "openAccessibilitySettings";
};
struct OpenMicrophoneSettings : Method<NoArguments, bool> {
    static constexpr std::string_view kName = "openMicrophoneSettings";
};
struct UpdateVoiceStatusOverlay : Method<OverlayArguments, bool> {
    static constexpr std::string_view kName = "updateVoiceStatusOverlay";
};
struct InsertTextToFocusedApp : Method<InsertTextArguments, InsertTextResult> {
    static constexpr std::string_view kName = "insertTextToFocusedApp";
};
// The answer is the translator's own map ("translated", and "text",
// "provider", "language" or "message").
struct TranslateTextLocally : Method<TranslateArguments, Value> {
    static constexpr std::string_view kName = "translateTextLocally";
};
// Held open until the user commits or cancels the capture.
struct CaptureVoiceShortcut : Method<NoArguments, CaptureAnswer> {
    static constexpr std::string_view kName = "captureVoiceShortcut";
};
// False when there is no open capture or nothing was recorded yet.
struct CommitShortcutCapture : Method<NoArguments, bool> {
    static constexpr std::string_view kName = "commitShortcutCapture";
};
struct CancelShortcutCapture : Method<NoArguments, bool> {
    static constexpr std::string_view kName = "cancelShortcutCapture";
};

// Host to library.
struct ShortcutPressed : Event<ShortcutPress> {
    static constexpr std::string_view kName = "shortcutPressed";
};
struct VoiceOverlayAction : Event<ActionArguments> {
    static constexpr std::string_view kName = "voiceOverlayAction";
};
struct StatusItemAction : Event<ActionArguments> {
    static constexpr std::string_view kName = "statusItemAction";
};
// Each combination pressed while a capture is open (no "id").
struct ShortcutCaptureChanged : Event<ShortcutMap> {
    static constexpr std::string_view kName = "shortcutCaptureChanged";
};

}  // namespace orvane::channels::macos_shortcuts
